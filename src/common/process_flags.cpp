/*
 * Holds the one flags object, built on the first call.
 */
#include "common/process_flags.h"

namespace tolvane {

ProcessFlags& process_flags() {
    static ProcessFlags flags;
    return flags;
}

}  // namespace tolvane
