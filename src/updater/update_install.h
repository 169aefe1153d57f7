#pragma once

// The installation of the release that the update service offers. While
// the program still runs it asks the service again (forced), checks the
// offered version and the download address, downloads the release archive
// with the service's token, checks its SHA-256, stores it in the folder
// "tolvane-update" of the private temporary folder (mode 0700), has the
// data-safety subsystem take its pre-update backup and leave the marker
// `pending-update.flag`, and hands over to the update helper.
//
// The helper (`tolvane-update-helper`, see apply_update.h) is copied into
// the same private folder and started detached, through `systemd-run
// --user` when the user's service manager answers, else by a double fork
// and setsid, so that it outlives the program. It waits for this process
// to end, checks the archive's SHA-256 again and unpacks it into the
// program's folder. The command returns once the helper is started; the
// updater panel then calls `exit_app`.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "updater/update_cache.h"
#include "updater/update_service.h"

namespace tolvane::updater {

inline constexpr std::string_view kNoUpdateMessage = "Aucune mise à jour disponible.";
inline constexpr std::string_view kChecksumMismatchMessage =
    "Checksum invalide — le fichier téléchargé ne correspond pas.";
inline constexpr std::string_view kInvalidVersionMessage =
    "Version proposée invalide : la mise à jour est refusée.";
inline constexpr std::string_view kUpdateFolderName = "tolvane-update";
inline constexpr std::string_view kHelperName = "tolvane-update-helper";
inline constexpr std::string_view kApplyLogName = "apply-update.log";
inline constexpr std::string_view kInstallDirVariable = "TOLVANE_INSTALL_DIR";
inline constexpr std::string_view kHelperVariable = "TOLVANE_UPDATE_HELPER";
inline constexpr std::size_t kMaxInstallerBytes = std::size_t{1} << 30;

// Whether an offered version may name a file, a backup kind and the
// marker: digits, then one to three groups of "." and digits.
bool is_valid_version(std::string_view version);

// Whether the downloaded bytes match the published checksum: their
// SHA-256 in lower case against the checksum in lower case, untrimmed.
bool checksum_matches(std::string_view bytes, std::string_view checksum);

// The release archive's file name for a valid version.
std::string installer_file_name(std::string_view version);

// How the helper is started.
enum class LaunchMode {
    // `systemd-run --user` when it starts the helper, else the double fork.
    automatic,
    // The double fork and setsid only.
    detached,
};

// What the helper is given.
struct HelperHandOff {
    // The helper program to copy into the private folder and run.
    std::filesystem::path helper;
    std::filesystem::path installer;
    std::string sha256;
    // The program's folder, which the archive is unpacked into.
    std::filesystem::path install_dir;
    // The process the helper waits for.
    pid_t wait_for = 0;
    LaunchMode mode = LaunchMode::automatic;
};

// The program's folder: TOLVANE_INSTALL_DIR when set, else the folder of
// the running program.
Result<std::filesystem::path> program_install_dir();

// The helper beside the running program (or TOLVANE_UPDATE_HELPER).
Result<std::filesystem::path> helper_program();

// Copies the helper into the private update folder and starts it
// detached; "Lancement installateur: ..." on failure.
Status<CommandError> schedule_update_install(const HelperHandOff& hand_off);

// What the installation uses; the program's are below.
struct InstallContext {
    std::function<UpdateCheckResult()> forced_check;
    std::function<UpdateServiceSettings()> settings;
    // The pre-update backup and its marker; its failure text is the
    // command's message.
    std::function<Result<std::filesystem::path>(std::string_view version)> backup;
    std::function<Status<CommandError>(const std::filesystem::path& installer,
                                       const std::string& sha256)>
        schedule;
    HttpLimits limits{std::chrono::seconds(600), std::nullopt, kMaxInstallerBytes};

    static InstallContext program();
};

// The installation with its context.
Status<CommandError> run_update_install(const InstallContext& context);

// The command body.
Status<CommandError> app_update_install();

}  // namespace tolvane::updater
