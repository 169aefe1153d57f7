// The demo-data loader. Loading demo data is switched off in this build: the
// program says so on standard error and ends with a failure status. It reads
// no file, setting or environment variable and ignores its arguments.

#include <cstdio>

int main() {
    static constexpr char kMessage[] =
        "samplefill est désactivé en build release (debug uniquement).\n";
    std::fwrite(kMessage, 1, sizeof kMessage - 1, stderr);
    return 1;
}
