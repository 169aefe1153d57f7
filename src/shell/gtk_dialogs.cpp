// The dialog plug-in: message boxes and file choosers, answered when the
// user closes them (the loop keeps running meanwhile); and the message box
// that background threads show.

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "common/json.h"
#include "shell/core_plugins.h"
#include "shell/gtk_plugins.h"
#include "shell/gtk_shell.h"
#include "shell/gtk_ui.h"
#include "shell/gtk_window.h"

namespace tolvane::shell {

namespace {

// "invalid args `<key>` for command `<op>`: <why>", as PluginArgs words it.
Failure invalid(std::string_view op, std::string_view key, const std::string& why) {
    return Failure{"invalid args `" + std::string(key) + "` for command `" + std::string(op) +
                   "`: " + why};
}

// The toplevel of the window that made the call, to parent a dialog.
GtkWindow* calling_gtk_window(AppHandle& app, const CommandCall& call) {
    // A call without a label, or whose label finds no GTK window, yields null and the dialog opens
    // without a parent. The pointer is borrowed, as the shared one ends with this function, so
    // callers hand it straight to the new dialog.
    if (!call.window_label) return nullptr;
    std::shared_ptr<Window> window = app.get_window(*call.window_label);
    auto* gtk = dynamic_cast<GtkShellWindow*>(window.get());
    return gtk ? gtk->gtk_window() : nullptr;
}

// The buttons of a message box: one affirmative button, and a negative one
// for a question. A box with a negative button answers true or false.
struct Buttons {
    std::string ok = "OK";
    std::optional<std::string> cancel;
};

// Settles the labels in layers: the defaults, then `buttons` as a preset name or a map, then
// `okLabel` and `cancelLabel` on top. "YesNo" with a `cancelLabel` of "Stay" gives Yes and Stay.
Result<Buttons> read_buttons(const PluginArgs& args) {
    Buttons buttons;
    Result<std::optional<json::Value>> buttons_arg = args.optional<json::Value>("buttons");
    if (!buttons_arg) return buttons_arg.error();
    if (*buttons_arg && (*buttons_arg)->is_string()) {
        const std::string& name = (*buttons_arg)->as_string();
        if (name == "OkCancel") {
            buttons.cancel = "Cancel";
        } else if (name == "YesNo" || name == "YesNoCancel") {
            buttons.ok = "Yes";
            buttons.cancel = "No";
        } else if (name != "Ok") {
            return invalid("message", "buttons", "unknown buttons `" + name + "`");
        }
    } else if (*buttons_arg && (*buttons_arg)->is_object()) {
        // The later key wins when both are given: {"ok":"A","yes":"B"} labels the button B. A
        // label that is not a string is passed over without an error.
        for (const char* key : {"ok", "yes"}) {
            const json::Value* label = (*buttons_arg)->find_last(key);
            if (label && label->is_string()) buttons.ok = label->as_string();
        }
        for (const char* key : {"cancel", "no"}) {
            const json::Value* label = (*buttons_arg)->find_last(key);
            if (label && label->is_string()) buttons.cancel = label->as_string();
        }
    } else if (*buttons_arg) {
        return invalid("message", "buttons",
                       "invalid type: " + json::describe(**buttons_arg) + ", expected a string or a map");
    }
    Result<std::optional<std::string>> ok = args.optional<std::string>("okLabel");
    if (!ok) return ok.error();
    if (*ok) buttons.ok = **ok;
    Result<std::optional<std::string>> cancel = args.optional<std::string>("cancelLabel");
    if (!cancel) return cancel.error();
    // This label alone is enough to add the negative button, which turns a plain box into a
    // question with a true or false answer.
    if (*cancel) buttons.cancel = **cancel;
    return buttons;
}

// The kind is matched without regard to case, so "Warning" and "WARNING" are the same, while the
// error text quotes the name as the page wrote it. No kind at all means an information box.
Result<GtkMessageType> read_kind(const PluginArgs& args) {
    Result<std::optional<std::string>> kind = args.optional<std::string>("kind");
    if (!kind) return kind.error();
    if (!*kind) return GTK_MESSAGE_INFO;
    std::string name = **kind;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "info") return GTK_MESSAGE_INFO;
    if (name == "warning") return GTK_MESSAGE_WARNING;
    if (name == "error") return GTK_MESSAGE_ERROR;
    return invalid("message", "kind", "unknown kind `" + **kind + "`");
}

// One open dialog's call, answered once; a dialog destroyed without an
// answer (its parent window went away) answers as cancelled.
struct PendingReply {
    std::shared_ptr<Resolver> resolver;
    bool question = false;
    // Set by answer() and read by the drop functions, so that the release of a dialog does not
    // send a second reply.
    bool answered = false;

    void answer(std::string json_text) {
        answered = true;
        resolver->resolve(std::move(json_text));
    }
};

// Runs when the signal connection is released with its dialog, and is the place where the
// PendingReply is freed. An unanswered question becomes false; an unanswered plain box becomes
// null, which the page can tell from the true of a closed one.
void drop_pending(gpointer data, GClosure*) {
    auto* pending = static_cast<PendingReply*>(data);
    if (!pending->answered) pending->answer(pending->question ? "false" : "null");
    delete pending;
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingReply*>(data);
    // Closing a question by Escape or the title bar gives a response other than ACCEPT and so
    // counts as false. A plain box has nothing to decide, so any response answers true.
    if (pending->question) {
        pending->answer(response == GTK_RESPONSE_ACCEPT ? "true" : "false");
    } else {
        pending->answer("true");
    }
    // Destroying comes after the answer: it lets go of the signal connection, and drop_pending
    // would report a cancelled dialog if `answered` were not set by then.
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

GtkWidget* new_message_dialog(GtkWindow* parent, GtkMessageType type, const std::string& title,
                              const std::string& message) {
    // The text is passed through "%s" because GTK expects a printf format here; a message such as
    // "100% done" would otherwise be read as one. With a parent the box blocks that window and is
    // destroyed along with it, which is how a reply can end in drop_pending.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent,
        parent ? GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT)
               : GtkDialogFlags(0),
        type, GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    if (!parent) gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    return dialog;
}

// All arguments are read before a widget is made, so each early rejection has nothing to clean up.
// The function returns as soon as the box is shown; the reply follows from the response handler.
void show_message(AppHandle& app, CommandCall& call) {
    PluginArgs args(call, "message");
    Result<std::string> message = args.required<std::string>("message");
    if (!message) return call.resolver->reject(message.error().message);
    Result<std::optional<std::string>> title = args.optional<std::string>("title");
    if (!title) return call.resolver->reject(title.error().message);
    Result<GtkMessageType> kind = read_kind(args);
    if (!kind) return call.resolver->reject(kind.error().message);
    Result<Buttons> buttons = read_buttons(args);
    if (!buttons) return call.resolver->reject(buttons.error().message);

    GtkWidget* dialog =
        new_message_dialog(calling_gtk_window(app, call), *kind, title->value_or(""), *message);
    // Added first so that it stands before the affirmative button.
    if (buttons->cancel) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons->cancel->c_str(), GTK_RESPONSE_REJECT);
    }
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons->ok.c_str(), GTK_RESPONSE_ACCEPT);
    // Makes Enter choose the affirmative button.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The signal connection owns this object from the next call on, and drop_pending deletes it.
    // It shares the resolver, so the reply can be sent after the CommandCall is gone.
    auto* pending = new PendingReply{call.resolver, buttons->cancel.has_value()};
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), pending,
                          drop_pending, GConnectFlags(0));
    gtk_widget_show(dialog);
}

// "pdf" -> "*.[pP][dD][fF]": GTK's patterns are case-sensitive, file names
// from other systems often are not.
std::string extension_pattern(const std::string& extension) {
    // Characters other than letters are copied as they are: "mp3" becomes "*.[mM][pP]3".
    std::string pattern = "*.";
    for (char c : extension) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(u));
            pattern += static_cast<char>(std::toupper(u));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// An absent `filters` is fine and adds nothing. A malformed entry stops the loop with the earlier
// filters already on the chooser, so the caller must discard the chooser on failure.
Status<> add_filters(GtkFileChooser* chooser, const PluginArgs& args, std::string_view op) {
    Result<std::optional<json::Value>> filters = args.optional<json::Value>("filters");
    if (!filters) return filters.error();
    if (!*filters) return ok_status();
    auto wrong = [op](const json::Value& found, std::string_view expected) {
        return invalid(
            op, "filters",
            "invalid type: " + json::describe(found) + ", expected " + std::string(expected));
    };
    if (!(*filters)->is_array()) return wrong(**filters, "a sequence");
    for (const json::Value& entry : (*filters)->as_array()) {
        if (!entry.is_object()) return wrong(entry, "a map");
        const json::Value* name = entry.find_last("name");
        const json::Value* extensions = entry.find_last("extensions");
        if (!name || !name->is_string()) return invalid(op, "filters", "missing field `name`");
        if (!extensions || !extensions->is_array()) {
            return invalid(op, "filters", "missing field `extensions`");
        }
        // Checked in a pass of its own, before the filter exists, so that an early return leaves
        // no GtkFileFilter behind.
        for (const json::Value& extension : extensions->as_array()) {
            if (!extension.is_string()) return wrong(extension, "a string");
        }
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, name->as_string().c_str());
        for (const json::Value& extension : extensions->as_array()) {
            gtk_file_filter_add_pattern(filter, extension_pattern(extension.as_string()).c_str());
        }
        // The chooser takes over the new filter's floating reference, so there is no unref here.
        gtk_file_chooser_add_filter(chooser, filter);
    }
    return ok_status();
}

// An existing directory is simply opened, for saving too. Otherwise the path is split: with
// "/home/u/a.pdf", saving starts in /home/u and proposes a.pdf, while opening selects the file if
// it exists and falls back to its folder if not.
void apply_default_path(GtkFileChooser* chooser, const std::string& path, bool save) {
    if (path.empty()) return;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
        return;
    }
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* name = g_path_get_basename(path.c_str());
    // A bare "a.pdf" has the directory name ".", which is not absolute, so the chooser keeps its
    // own folder; when saving, the name is still proposed.
    bool folder_usable = g_path_is_absolute(folder) && g_file_test(folder, G_FILE_TEST_IS_DIR);
    if (save) {
        if (folder_usable) gtk_file_chooser_set_current_folder(chooser, folder);
        gtk_file_chooser_set_current_name(chooser, name);
    } else if (g_path_is_absolute(path.c_str()) && g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
        gtk_file_chooser_set_filename(chooser, path.c_str());
    } else if (folder_usable) {
        gtk_file_chooser_set_current_folder(chooser, folder);
    }
    g_free(folder);
    g_free(name);
}

// What a file chooser needs until it is answered; `multiple` decides whether the reply is an array
// of paths or a single one.
struct PendingChoice {
    PendingReply reply;
    bool multiple = false;
};

// The counterpart of drop_pending for choosers: it runs when the chooser is released and frees the
// PendingChoice.
void drop_choice(gpointer data, GClosure*) {
    auto* pending = static_cast<PendingChoice*>(data);
    if (!pending->reply.answered) pending->reply.answer("null");
    delete pending;
}

void on_choice_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingChoice*>(data);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Left as it is when the user cancels or GTK returns no path.
    json::Value result;
    // With `multiple` even a single chosen file is answered as an array of one.
    if (response == GTK_RESPONSE_ACCEPT && pending->multiple) {
        json::Array paths;
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = names; item; item = item->next) {
            paths.emplace_back(std::string(static_cast<const char*>(item->data)));
        }
        // The list and the strings in it both belong to the caller, so both are freed after
        // copying.
        g_slist_free_full(names, g_free);
        if (!paths.empty()) result = json::Value(std::move(paths));
    } else if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            result = json::Value(std::string(name));
            g_free(name);
        }
    }
    // Answering comes before the release, since the final unref leads to drop_choice, which checks
    // `answered`.
    pending->reply.answer(json::write(result));
    // Released on the next turn: the dialog is still emitting its signal.
    g_idle_add_once([](gpointer object) { g_object_unref(object); }, dialog);
}

// Serves both `open` and `save`; `op` goes into the error texts so that they name the command the
// page called.
void choose_file(AppHandle& app, CommandCall& call, bool save) {
    const char* op = save ? "save" : "open";
    PluginArgs args(call, op);
    Result<std::optional<std::string>> title = args.optional<std::string>("title");
    if (!title) return call.resolver->reject(title.error().message);
    Result<std::optional<std::string>> default_path = args.optional<std::string>("defaultPath");
    if (!default_path) return call.resolver->reject(default_path.error().message);
    Result<std::optional<bool>> multiple_arg = args.optional<bool>("multiple");
    if (!multiple_arg) return call.resolver->reject(multiple_arg.error().message);
    Result<std::optional<bool>> directory_arg = args.optional<bool>("directory");
    if (!directory_arg) return call.resolver->reject(directory_arg.error().message);
    // Saving ignores both flags, yet they are read above in either case, so a failure to read one
    // rejects a save as well.
    bool multiple = !save && multiple_arg->value_or(false);
    bool directory = !save && directory_arg->value_or(false);

    GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
    // The null labels leave the button texts to GTK. The returned reference is ours: it is dropped
    // below if the filters fail, otherwise by the response handler.
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title->value_or("").c_str(), calling_gtk_window(app, call), action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // No handler is connected yet, so this path has to release the chooser and reject the call
    // itself.
    if (Status<> added = add_filters(chooser, args, op); !added) {
        g_object_unref(dialog);
        return call.resolver->reject(added.error().message);
    }
    gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (*default_path) apply_default_path(chooser, **default_path, save);

    // From the connection on, drop_choice is responsible for deleting this object.
    auto* pending = new PendingChoice{PendingReply{call.resolver}, multiple};
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_choice_response), pending, drop_choice,
                          GConnectFlags(0));
    // Modal blocks input to the parent window, not this code: show returns at once and the choice
    // arrives through the signal.
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

GtkMessageType to_gtk(MessageBoxKind kind) {
    switch (kind) {
        case MessageBoxKind::Info:
            return GTK_MESSAGE_INFO;
        case MessageBoxKind::Warning:
            return GTK_MESSAGE_WARNING;
        case MessageBoxKind::Error:
            return GTK_MESSAGE_ERROR;
    }
    // Reached for a value outside the three enumerators, which C++ allows an enum to hold.
    return GTK_MESSAGE_INFO;
}

}  // namespace

// True means the operation was recognised, even if its arguments were rejected. False leaves the
// call unanswered, for the caller to deal with.
bool GtkDialogPlugin::handle(AppHandle& app, std::string_view op, CommandCall& call,
                             const PermissionScope*) {
    if (op == "message") {
        show_message(app, call);
    } else if (op == "open") {
        choose_file(app, call, false);
    } else if (op == "save") {
        choose_file(app, call, true);
    } else {
        return false;
    }
    return true;
}

// GTK widgets belong to the UI thread, so the whole box is built inside the posted job. The status
// tells whether the job was posted, not that the box was shown or closed.
Status<> show_message_box(MessageBoxKind kind, std::string title, std::string message) {
    return gtk_ui::post([kind, title = std::move(title), message = std::move(message)] {
        GtkWidget* dialog = new_message_dialog(nullptr, to_gtk(kind), title, message);
        gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_ACCEPT);
        // There is no parent window to keep this box in front of, so it asks to stay above the
        // others.
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        // The swapped connection passes the dialog as the first argument, so gtk_widget_destroy
        // serves as the handler directly and any response closes the box.
        g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
        gtk_widget_show(dialog);
    });
}

}  // namespace tolvane::shell
