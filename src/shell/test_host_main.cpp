// tolvane-testhost: the program on the loopback test host instead of the
// desktop shell. Usage: tolvane-testhost [--port N] [--pin-cost C]
//   --port N      0, the default, picks a free port; the first line on stdout
//                 names it
//   --pin-cost C  the bcrypt cost (4..31) of the PINs it stores, the
//                 program's own unless given: the browser tests store theirs
//                 at the cheapest cost

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/app_run.h"
#include "common/pin_hash.h"
#include "shell/test_host.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: tolvane-testhost [--port N] [--pin-cost C]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value < 0 || value > 65535) return usage();
            port = static_cast<int>(value);
        } else if (arg == "--pin-cost" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value < 4 || value > 31) return usage();
            tolvane::pin_hash::set_stored_cost_for_tests(static_cast<int>(value));
        } else {
            return usage();
        }
    }
    tolvane::shell::TestHostBuilder builder(port);
    return tolvane::app::app_run(builder);
}
