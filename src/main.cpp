/*
 * Runs the application with a GTK shell builder and returns `app_run`'s result as the exit status.
 */
#include "app/app_run.h"
#include "shell/gtk_shell.h"

int main() {
    tolvane::shell::GtkShellBuilder builder;
    return tolvane::app::app_run(builder);
}
