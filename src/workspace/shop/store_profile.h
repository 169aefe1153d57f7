#pragma once

// The shop profile's two commands and the logo's data URLs.
//
// The logo lies directly in the data folder as "store_logo.<ext>", the row
// naming the extension. A save writes a new logo whole under a temporary
// name beside it first; only then does the old file of the same name go to
// the trash folder ("logo-remplace") and the new one take its name, and the
// logos of the other extensions follow it to the trash. A write that fails
// leaves the stored logo and the row as they were. A removal sends every
// logo file to the trash ("logo-supprime") once the row is stored. Row
// write and read-back share one transaction.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/shop/store_profile_records.h"

namespace tolvane::workspace {

// The largest logo accepted, in decoded bytes (2 MiB).
inline constexpr std::size_t kLogoMaxBytes = 2'097'152;
// The logo files' base name in the data folder.
inline constexpr std::string_view kLogoFileStem = "store_logo";
// Every extension a logo file may have, in the order they are cleared.
inline constexpr std::array<std::string_view, 7> kLogoExtensions{"png", "jpg", "jpeg", "webp",
                                                                 "gif", "bmp", "bin"};

inline constexpr std::string_view kLogoInvalidUrl = "URL de données logo invalide.";
inline constexpr std::string_view kLogoNotBase64 = "Format logo non supporté (base64 requis).";
inline constexpr std::string_view kLogoTooLarge = "Image trop volumineuse (max. 2 Mo).";
inline constexpr std::string_view kEmptyFormRefused =
    "Enregistrement refusé : le formulaire est entièrement vide alors que le profil du magasin "
    "est renseigné.\n\nCela arrive quand le profil n'a pas pu être chargé (serveur "
    "momentanément injoignable, base occupée). Rouvrez les Réglages pour le recharger, puis "
    "modifiez ce que vous vouliez changer.\n\nVos informations n'ont PAS été modifiées.";

// A logo read from a data URL: its file extension and bytes.
struct LogoImage {
    std::string extension;
    std::string bytes;
};

// Reads a logo's data URL, trimmed: nothing for an empty text or an empty
// payload. It must begin with "data:" and hold a "," (kLogoInvalidUrl);
// the header before the first "," must hold "base64" (kLogoNotBase64), and
// its text up to the first ";" is the media type: image/png, image/jpeg,
// image/jpg, image/webp, image/gif and image/bmp, compared byte for byte,
// give their own extension, any other "bin"; the payload, trimmed, is
// strict Base64 ("Décodage logo: {}") of at most 2 MiB (kLogoTooLarge).
Result<std::optional<LogoImage>, CommandError> logo_data_url_read(std::string_view text);

// The data URL of a stored logo: the media type of its extension
// ("jpg" and "jpeg" give image/jpeg, any extension without an image type
// application/octet-stream), then the bytes in Base64.
std::string logo_data_url(std::string_view extension, std::string_view bytes);

// The stored profile with its logo as a data URL: empty when the row names
// no extension, an extension that is not a logo's, or a file that is not
// there (or not a regular file) or empty; a file that cannot be read fails
// with "Lecture logo: {}".
Result<StoreProfileDto, CommandError> store_profile_read(db::Connection& connection,
                                                         const std::filesystem::path& data_dir);

// Command `store_profile_get`.
Result<StoreProfileDto, CommandError> store_profile_get(db::Connection& connection);

// Command `store_profile_save` {profile}: stores the nine texts trimmed and
// the logo (new, kept, or removed with `logoRemoved` and no new one), then
// answers as `store_profile_get`. A form whose nine texts are all blank
// over a stored profile with any text set is refused (kEmptyFormRefused)
// and changes nothing; a refused logo changes nothing either.
Result<StoreProfileDto, CommandError> store_profile_save(db::Connection& connection,
                                                         const StoreProfileDto& profile);

}  // namespace tolvane::workspace
