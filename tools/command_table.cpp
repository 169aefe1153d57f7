// Prints the program's joined command table as JSON (app/command_table_dump.h),
// or writes it to a file with --write <path>: the file that the front end's
// command map is checked against.

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "app/command_table_dump.h"
#include "app/dispatcher.h"

int main(int argc, char** argv) {
    const std::string text = tolvane::app::command_table_json(tolvane::app::command_table());
    if (argc == 1) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--write") {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: %s [--write <path>]\n", argv[0]);
    return 2;
}
