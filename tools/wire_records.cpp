// Prints the wire descriptions of the program's command table as JSON
// (app/wire_records_dump.h), or writes them to a file with --write <path>:
// the file that the front end's records are checked against. Exits 1,
// naming each fault, when a description does not hold.

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "app/dispatcher.h"
#include "app/wire_records_dump.h"

int main(int argc, char** argv) {
    auto text = tolvane::app::wire_records_json(tolvane::app::command_table());
    if (!text) {
        std::fprintf(stderr, "%s\n", text.error().message.c_str());
        return 1;
    }
    if (argc == 1) {
        std::fwrite(text->data(), 1, text->size(), stdout);
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--write") {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << *text;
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
