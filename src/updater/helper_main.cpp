// The update helper: started detached by the installation, it outlives the
// program, waits for it to end and unpacks the checked release archive into
// the program's folder (apply_update.h).

#include <cstdio>
#include <string>
#include <vector>

#include "updater/apply_update.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto request = tolvane::updater::parse_apply_arguments(arguments);
    if (!request) {
        std::fprintf(stderr, "tolvane-update-helper: %s\n", request.error().message.c_str());
        return 64;
    }
    return tolvane::updater::apply_update(*request);
}
