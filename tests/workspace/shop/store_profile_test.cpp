/*
 * Checks the shop's profile on a real workspace: the form fields in the database row, the logo as
 * a file beside the database, and the trash folder that old logo files move to. The first tests
 * call the data URL reader and writer on their own, without any workspace. The others go through a
 * fixture that saves and reads profiles, then looks at the row, the folder and the trash
 * separately, since a save touches all three. Time zone and clock are fixed there because trashed
 * files carry a time stamp in their names.
 */
#include "workspace/shop/store_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"

namespace tolvane::workspace {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

const auto kNow = std::chrono::system_clock::from_time_t(1741944413);  // 2025-03-14 09:26:53 UTC
// This is `kNow` written as local time, so it matches the names of trashed files only while the
// fixture holds the zone at UTC. In a zone one hour ahead the same instant would read
// 20250314-102653.
const std::string kStamp = "20250314-092653";

// Builds both the addresses sent in and the ones expected back. The media type is taken as given,
// so a test can send `image/jpg` and compare with `image/jpeg`.
std::string url(std::string_view media_type, std::string_view bytes) {
    return "data:" + std::string(media_type) + ";base64," + base64::encode(bytes);
}

// The reader of a new logo's data URL: what it refuses with which text, and
// the extension and size of what it accepts.
struct UrlCase {
    std::string url;
    std::string error;      // empty: accepted
    std::string extension;  // empty with no error: no logo
    std::size_t size = 0;
};

TEST(LogoDataUrl, ReadsStrictBase64UpTo2MiBUnderTheExtensionOfItsMediaType) {
    const std::string invalid(kLogoInvalidUrl), not_base64(kLogoNotBase64),
        large(kLogoTooLarge), decoding = "Décodage logo: ";
    // The order of the checks shows in the texts. The `data:` prefix and the comma come first,
    // then the `base64` marker, then the decoding, and the size last. The marker is case-sensitive
    // but loosely placed: `;base64x` and a bare `data:base64` both pass, while `;BASE64` does not.
    // Media types are compared exactly, so `image/PNG` is accepted but falls to `bin`. White space
    // around the address or the payload is dropped, whereas inside the payload it is an invalid
    // character. Positions in the messages count from 0. In `AB==`, B stands for 1, so the four
    // unused low bits are not zero.
    const std::vector<UrlCase> cases{
        // No logo.
        {"", "", "", 0},
        {"  \n", "", "", 0},
        {"data:image/png;base64,", "", "", 0},
        {"data:image/png;base64,   ", "", "", 0},
        // The frame of the address.
        {"image/png;base64,AAAA", invalid, "", 0},
        {"data:image/png;base64AAAA", invalid, "", 0},
        {"DATA:image/png;base64,AAAA", invalid, "", 0},
        {"data:image/png,AAAA", not_base64, "", 0},
        {"data:image/png;base64x,AAAA", "", "png", 3},
        {"data:image/png;BASE64,AAAA", not_base64, "", 0},
        {"data:base64,AAAA", "", "bin", 3},
        // Media types and the extension each is stored under.
        {"data:image/png;base64,AAAA", "", "png", 3},
        {" data:image/png;base64, AAAA \n", "", "png", 3},
        {"data:image/jpeg;base64,AAAA", "", "jpg", 3},
        {"data:image/jpg;base64,AAAA", "", "jpg", 3},
        {"data:image/webp;base64,AAAA", "", "webp", 3},
        {"data:image/gif;base64,AAAA", "", "gif", 3},
        {"data:image/bmp;base64,AAAA", "", "bmp", 3},
        {"data:image/png;name=a.png;base64,AAAA", "", "png", 3},
        {"data:image/svg+xml;base64,AAAA", "", "bin", 3},
        {"data:IMAGE/PNG;base64,AAAA", "", "bin", 3},
        {"data:image/PNG;base64,AAAA", "", "bin", 3},
        {"data:text/html;base64,AAAA", "", "bin", 3},
        {"data:application/octet-stream;base64,AAAA", "", "bin", 3},
        {"data:;base64,AAAA", "", "bin", 3},
        // Strict Base64: padding, alphabet, white space, unused bits.
        {"data:image/png;base64,AA==", "", "png", 1},
        {"data:image/png;base64,AAA=", "", "png", 2},
        {"data:image/png;base64,+/+/", "", "png", 3},
        {"data:image/png;base64,AA", decoding + "longueur 2 non multiple de 4", "", 0},
        {"data:image/png;base64,AA=", decoding + "longueur 3 non multiple de 4", "", 0},
        {"data:image/png;base64,A===", decoding + "remplissage invalide à la position 1", "", 0},
        {"data:image/png;base64,AA==AA==", decoding + "remplissage invalide à la position 2", "",
         0},
        {"data:image/png;base64,AB==", decoding + "bits de fin non nuls à la position 1", "", 0},
        {"data:image/png;base64,AAB=", decoding + "bits de fin non nuls à la position 2", "", 0},
        {"data:image/png;base64,AA AA===", decoding + "caractère 32 invalide à la position 2", "",
         0},
        {"data:image/png;base64,AA\nA", decoding + "caractère 10 invalide à la position 2", "", 0},
        {"data:image/png;base64,-_-_", decoding + "caractère 45 invalide à la position 0", "", 0},
        // The size limit, on the decoded bytes.
        {url("image/png", std::string(kLogoMaxBytes, 'x')), "", "png", kLogoMaxBytes},
        {url("image/png", std::string(kLogoMaxBytes + 1, 'x')), large, "", 0},
        // A decoding fault is told before the size.
        {url("image/png", std::string(kLogoMaxBytes + 3, 'x')) + "*",
         decoding + "longueur 2796209 non multiple de 4", "", 0},
    };
    for (const UrlCase& c : cases) {
        // Only the start of the address is traced, because the size cases hold about 2.8 million
        // characters. The last one encodes 2,097,155 bytes to 2,796,208 characters, and the added
        // `*` makes the 2,796,209 of its message.
        SCOPED_TRACE(c.url.substr(0, 60));
        // The result has two layers: the outer one is an error or a success, and the inner one is
        // empty when the address holds no logo. An empty address is therefore a success without a
        // value, not a failure.
        auto read = logo_data_url_read(c.url);
        if (!c.error.empty()) {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message, c.error);
            continue;
        }
        ASSERT_TRUE(read) << read.error().message;
        // An empty extension in an accepted case means that no logo is expected, so there is
        // nothing further to compare.
        if (c.extension.empty()) {
            EXPECT_FALSE(*read);
            continue;
        }
        ASSERT_TRUE(*read);
        EXPECT_EQ((*read)->extension, c.extension);
        EXPECT_EQ((*read)->bytes.size(), c.size);
    }
}

TEST(LogoDataUrl, StoredLogosComeBackWithTheMediaTypeOfTheirExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"webp", "image/webp"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"bin", "application/octet-stream"}};
    for (const auto& [extension, media_type] : cases) {
        // The bytes are the same for every extension, which shows that the media type comes from
        // the extension and not from the content. The hex escape ends at `P`, which is no hex
        // digit, so the literal is the four bytes 89 50 4E 47, encoded as `iVBORw==`.
        EXPECT_EQ(logo_data_url(extension, "\x89PNG"),
                  "data:" + std::string(media_type) + ";base64,iVBORw==");
    }
    // The writer's text reads back to the same bytes.
    const std::string bytes = std::string("\0\xff\x10 binary", 10);
    auto read = logo_data_url_read(logo_data_url("gif", bytes));
    // Both layers are tested before the value is used: the read succeeded, and it found a logo.
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->bytes, bytes);
}

// The members are built in the order they are declared, and that order matters: `dir` asks the
// workspace for its folder, and `trash` is built from `dir`. Zone and clock come first, so they
// already hold when the workspace is created and still hold while it is torn down.
class StoreProfile : public ::testing::Test {
  protected:
    testing::ScopedTimeZone utc{"UTC0"};
    clock::ScopedClock pinned{kNow};
    testing::Workspace workspace;
    fs::path dir = workspace.data_dir();
    fs::path trash = dir / "corbeille";

    // The fixed fields are never blank, so a form made here is not a blank form, even with an
    // empty name. The spaces around the `nif` are there to show that saving trims it. Without
    // further arguments it carries no logo and asks for no removal.
    StoreProfileDto form(std::string name, std::string logo = "", bool removed = false) {
        StoreProfileDto p;
        p.store_name = std::move(name);
        p.nif = " 0012 ";
        p.address = "Rue 1";
        p.email = "atelier@example.org";
        p.logo_data_url = std::move(logo);
        p.logo_removed = removed;
        return p;
    }

    StoreProfileDto save(const StoreProfileDto& p) {
        auto saved = store_profile_save(workspace.db(), p);
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // thrown and ends the test with its message. Tests that expect a refusal call
        // `store_profile_save` directly instead.
        if (!saved) throw std::runtime_error(saved.error().message);
        return std::move(saved).value();
    }

    StoreProfileDto get() {
        auto read = store_profile_get(workspace.db());
        if (!read) throw std::runtime_error(read.error().message);
        return std::move(read).value();
    }

    // Anything whose name starts with `store_logo` is listed, whatever its extension and even if
    // it is a folder. Tests rely on this to see that `store_logo.txt` stays and that a folder in
    // the way is left alone. The names are sorted because a directory is read in no fixed order.
    std::vector<std::string> logo_files() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename();
            if (name.starts_with("store_logo")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> trashed() {
        std::vector<std::string> names;
        // A missing trash folder counts as an empty one; iterating over it would throw. Nothing
        // here creates the folder, so these tests can tell that a save moved nothing.
        if (!fs::exists(trash)) return names;
        for (const auto& e : fs::directory_iterator(trash)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StoreProfile, AFreshWorkspaceHasAnEmptyProfile) {
    // Reading before any save is a success with empty texts, not an error, so callers need no
    // special case for a new shop.
    const StoreProfileDto p = get();
    for (const std::string* text : {&p.store_name, &p.nif, &p.rc, &p.ai, &p.nis, &p.address,
                                    &p.phone, &p.fax, &p.email, &p.logo_data_url}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_FALSE(p.logo_removed);
}

TEST_F(StoreProfile, SaveAndGetRoundTripWithAndWithoutALogo) {
    const StoreProfileDto saved = save(form("  Atelier Nour  "));
    EXPECT_EQ(saved.store_name, "Atelier Nour");
    EXPECT_EQ(saved.nif, "0012");
    EXPECT_EQ(saved.logo_data_url, "");
    // Reads the column directly, since the trimmed name in the reply alone would not show that the
    // trimmed form is what was stored.
    EXPECT_EQ(workspace.query_text("SELECT store_name FROM store_profile WHERE id = 1"),
              "Atelier Nour");
    EXPECT_TRUE(logo_files().empty());

    const std::string logo = url("image/jpg", "jpeg bytes");
    // The removal flag is sent along with a new logo: the logo is stored, and the reply has the
    // flag back at false. `image/jpg` is stored as `.jpg` and comes back as `image/jpeg`, because
    // the reply is built from the stored extension and not from the address sent in.
    const StoreProfileDto with_logo = save(form("Atelier Nour", logo, true));
    EXPECT_EQ(with_logo.logo_data_url, url("image/jpeg", "jpeg bytes"));
    EXPECT_FALSE(with_logo.logo_removed);
    EXPECT_EQ(read_file(dir / "store_logo.jpg"), "jpeg bytes");
    EXPECT_EQ(logo_files(), std::vector<std::string>{"store_logo.jpg"});
    EXPECT_EQ(get().logo_data_url, with_logo.logo_data_url);
    EXPECT_EQ(get().email, "atelier@example.org");

    // No new logo and no removal: the stored one stays.
    EXPECT_EQ(save(form("Atelier 2")).logo_data_url, with_logo.logo_data_url);
    // An address with an empty payload reads as no logo, so it keeps the stored file just as an
    // empty field does. It does not replace the JPEG with an empty PNG.
    EXPECT_EQ(save(form("Atelier 2", "data:image/png;base64,")).logo_data_url,
              with_logo.logo_data_url);
    // The first logo had no predecessor and the later saves kept it, so nothing was ever moved.
    EXPECT_TRUE(trashed().empty());
}

TEST_F(StoreProfile, ANewLogoSendsEveryOldLogoFileToTheTrash) {
    save(form("A", url("image/png", "first")));
    // Old logos of other extensions, left by earlier versions.
    write_file(dir / "store_logo.jpeg", "older jpeg");
    write_file(dir / "store_logo.bin", "older bin");
    // `txt` is not an extension a logo is stored under, so this file has to survive the
    // replacement although its name starts the same way.
    write_file(dir / "store_logo.txt", "not a logo");

    const StoreProfileDto saved = save(form("A", url("image/gif", "second")));
    EXPECT_EQ(saved.logo_data_url, url("image/gif", "second"));
    EXPECT_EQ(logo_files(), (std::vector<std::string>{"store_logo.gif", "store_logo.txt"}));
    const std::string prefix = kStamp + "-logo-remplace-";
    // All three old logos are moved, not just the `png` the row named. Their names keep the
    // original file name after the stamp and the reason.
    EXPECT_EQ(trashed(),
              (std::vector<std::string>{prefix + "store_logo.bin", prefix + "store_logo.jpeg",
                                        prefix + "store_logo.png"}));
    EXPECT_EQ(read_file(trash / (prefix + "store_logo.png")), "first");

    // The same address again: the previous copy goes too, the bytes are written again.
    save(form("A", saved.logo_data_url));
    // A form that sends back the logo it was given still counts as bringing a new one. The old
    // file therefore has to be moved before the new one takes its name, and both copies hold
    // "second".
    EXPECT_EQ(read_file(dir / "store_logo.gif"), "second");
    EXPECT_EQ(read_file(trash / (prefix + "store_logo.gif")), "second");
}

TEST_F(StoreProfile, RemovingTheLogoSendsItsFilesToTheTrash) {
    save(form("A", url("image/webp", "webp")));
    // The row names only the `webp`, so this file shows that a removal looks at every logo
    // extension and not just at the stored one.
    write_file(dir / "store_logo.png", "stray png");
    const StoreProfileDto removed = save(form("A", "", true));
    EXPECT_EQ(removed.logo_data_url, "");
    // The extension in the row is cleared together with the files; otherwise the row would go on
    // naming a logo that is gone.
    EXPECT_EQ(workspace.query_text("SELECT logo_ext FROM store_profile"), "");
    EXPECT_TRUE(logo_files().empty());
    const std::string prefix = kStamp + "-logo-supprime-";
    EXPECT_EQ(trashed(),
              (std::vector<std::string>{prefix + "store_logo.png", prefix + "store_logo.webp"}));

    // A new logo wins over the removal flag.
    const StoreProfileDto both = save(form("A", url("image/bmp", "bmp"), true));
    EXPECT_EQ(both.logo_data_url, url("image/bmp", "bmp"));
}

TEST_F(StoreProfile, ABlankFormOverAFilledProfileIsRefusedAndChangesNothing) {
    save(form("Atelier", url("image/png", "kept")));
    // A name of spaces is blank after trimming, and a logo does not make the form a filled one.
    // The refusal has to come before any file is written, as the new `gif` must not appear. The
    // second attempt, with the removal flag, must not trash the stored `png` either.
    StoreProfileDto blank;
    blank.store_name = "  ";
    blank.logo_data_url = url("image/gif", "new");
    auto refused = store_profile_save(workspace.db(), blank);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kEmptyFormRefused);
    blank.logo_data_url = "";
    blank.logo_removed = true;
    ASSERT_FALSE(store_profile_save(workspace.db(), blank));
    EXPECT_EQ(get().store_name, "Atelier");
    EXPECT_EQ(logo_files(), std::vector<std::string>{"store_logo.png"});
    EXPECT_TRUE(trashed().empty());

    // Over a blank profile a blank form is stored.
    testing::Workspace other;
    // The refusal depends on what is already stored: the same blank form is accepted when there is
    // nothing to lose.
    auto stored = store_profile_save(other.db(), StoreProfileDto{});
    ASSERT_TRUE(stored) << stored.error().message;
}

TEST_F(StoreProfile, ARefusedOrFailedLogoLeavesRowAndFilesAsTheyWere) {
    save(form("Atelier", url("image/png", "kept")));
    // The payload `A` fails in decoding, before the row or any file is touched, although the form
    // also brings a new name.
    auto refused = store_profile_save(workspace.db(), form("Other", "data:image/png;base64,A"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Décodage logo: longueur 1 non multiple de 4");

    // A folder where the new logo goes: the write fails after the old
    // files were looked at, and nothing is lost.
    fs::create_directories(dir / "store_logo.gif" / "inside");
    auto failed = store_profile_save(workspace.db(), form("Other", url("image/gif", "new")));
    ASSERT_FALSE(failed);
    // The text carries the system's own error, and 21 is the Linux number for writing to a
    // directory.
    EXPECT_EQ(failed.error().message, "Écriture logo: Is a directory (os error 21)");
    const StoreProfileDto after = get();
    EXPECT_EQ(after.store_name, "Atelier");
    EXPECT_EQ(after.logo_data_url, url("image/png", "kept"));
    // The old `png` must not be in the trash: if it were moved before the write failed, the shop
    // would be left without its logo.
    EXPECT_TRUE(trashed().empty());
    // The `gif` in this list is the folder made above, which the failed save left in place.
    EXPECT_EQ(logo_files(), (std::vector<std::string>{"store_logo.gif", "store_logo.png"}));
}

TEST_F(StoreProfile, TheRowsExtensionNamesOnlyALogoFile) {
    write_file(dir / "store_logo.png", "png");
    write_file(dir / "store_logo.txt", "text");
    // With this folder "store_logo./../workspace.db" would be the database.
    fs::create_directories(dir / "store_logo.");
    // The stored extension is trimmed and then has to be one of the known ones before it becomes
    // part of a path. `txt` has a file on disk and still gives no logo. The entries with `..`
    // would otherwise lead out of the logo's name to other files, whose bytes would be sent as an
    // image.
    const struct {
        std::string stored;
        std::string logo;
    } cases[] = {
        {" png ", url("image/png", "png")},
        {"gif", ""},  // its file was deleted by hand
        {"txt", ""},
        {"/../workspace.db", ""},
        {"../workspace.db", ""},
        {"png/../../x", ""},
    };
    for (const auto& c : cases) {
        // A plain update is enough because the profile row exists before any save; the first case
        // could not give a logo otherwise.
        workspace.exec("UPDATE store_profile SET store_name = 'A', logo_ext = '" + c.stored + "'");
        EXPECT_EQ(get().logo_data_url, c.logo) << c.stored;
    }
    // An empty file is no logo.
    write_file(dir / "store_logo.png", "");
    workspace.exec("UPDATE store_profile SET logo_ext = 'png'");
    EXPECT_EQ(get().logo_data_url, "");
}

}  // namespace
}  // namespace tolvane::workspace
