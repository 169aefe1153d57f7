/*
 * Checks that data sealed by protect_data opens only in the scope it was sealed in, that is the
 * machine id, the user id and the key file in the scope's folder. The first protect_data in a
 * folder creates the key file and later calls reuse it, while unprotect_data only reads it. Most
 * tests seal one blob, change a single part of the scope, the blob or the key file, and compare
 * the error text, which tells a malformed blob, a foreign one, a missing key and a refused key
 * file apart.
 */
#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace tolvane::platform {
namespace {

namespace fs = std::filesystem;

class DataProtection : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared: the scope needs the folder, and the
    // key file path needs the scope, so the order must stay.
    testing::TempDir tmp;
    ProtectionScope here{"0123456789abcdef0123456789abcdef", static_cast<std::uint32_t>(::getuid()),
                         tmp / "config" / "app"};
    fs::path key_file = here.key_folder / kProtectionKeyFileName;
};

TEST_F(DataProtection, WrapsAndUnwrapsInTheSameScopeWithAPrivateKeyFile) {
    auto blob = protect_data("thirty-two bytes of a secret key", here);
    ASSERT_TRUE(blob) << blob.error().message;
    EXPECT_EQ(blob->find("secret"), std::string::npos);
    EXPECT_TRUE(blob->starts_with("TVDP1"));

    auto plain = unprotect_data(*blob, here);
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_EQ(*plain, "thirty-two bytes of a secret key");

    // lstat does not follow links, so S_ISREG also shows that the key file is no symbolic link.
    struct stat info {};
    ASSERT_EQ(::lstat(key_file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    ASSERT_EQ(::lstat(here.key_folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The same key file serves every later blob; each blob is sealed afresh.
    const std::string key_before = testing::read_file(key_file);
    auto second = protect_data("thirty-two bytes of a secret key", here);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *blob);
    EXPECT_EQ(testing::read_file(key_file), key_before);
}

// A blob copied alone to another machine, to another user of this machine
// (same or other key folder), or to a station without the key file.
TEST_F(DataProtection, ABlobFromAnotherScopeDoesNotOpen) {
    auto blob = protect_data("secret", here);
    ASSERT_TRUE(blob);

    ProtectionScope other_machine = here;
    other_machine.machine_id = "fedcba9876543210fedcba9876543210";
    ProtectionScope other_user = here;
    other_user.user_id = here.user_id + 1;
    ProtectionScope other_home = here;
    other_home.key_folder = tmp / "elsewhere";

    auto a = unprotect_data(*blob, other_machine);
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error().message, kProtectedDataForeign);

    // Another user with a copy of the key file under his own id.
    auto b = unprotect_data(*blob, other_user);
    // The file still belongs to the real user while the scope names the next id, so the owner
    // check refuses it before the blob is tried.
    ASSERT_FALSE(b);
    EXPECT_NE(b.error().message.find("refusing key file"), std::string::npos) << b.error().message;

    auto c = unprotect_data(*blob, other_home);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().message, std::string(kProtectionKeyMissing) + " (" +
                                     (other_home.key_folder / kProtectionKeyFileName).string() +
                                     ")");
    // Opening must not create a key: a new one could not open the old blob and would hide that the
    // right one is missing.
    EXPECT_FALSE(fs::exists(other_home.key_folder));

    // Another station with a key file of its own.
    ASSERT_TRUE(protect_data("x", other_home));
    auto d = unprotect_data(*blob, other_home);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().message, kProtectedDataForeign);
}

// The user id enters the key derivation: the same key file, handed to
// another account (only root can do that here), still opens nothing.
TEST_F(DataProtection, TheSameKeyFileUnderAnotherUserIdDoesNotOpenTheBlob) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a file to another user needs root";
    auto blob = protect_data("secret", here);
    ASSERT_TRUE(blob);
    ProtectionScope other_user = here;
    other_user.user_id = here.user_id + 4242;
    // With the file handed over, the owner check passes and only the derived key differs. A group
    // of -1 leaves the group as it is.
    ASSERT_EQ(::chown(key_file.c_str(), other_user.user_id, static_cast<gid_t>(-1)), 0);
    auto opened = unprotect_data(*blob, other_user);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, kProtectedDataForeign);
    ASSERT_EQ(::chown(key_file.c_str(), here.user_id, static_cast<gid_t>(-1)), 0);
    EXPECT_TRUE(unprotect_data(*blob, here));
}

TEST_F(DataProtection, EveryAlteredOrCutBlobIsRefused) {
    auto blob = protect_data("secret", here);
    ASSERT_TRUE(blob);
    for (std::size_t i = 0; i < blob->size(); ++i) {
        std::string altered = *blob;
        // Flips one bit, so the byte always differs from the original. The first five bytes are
        // the TVDP1 mark, where a change gives malformed; from byte 5 on the seal fails and gives
        // foreign.
        altered[i] = static_cast<char>(altered[i] ^ 0x20);
        auto opened = unprotect_data(altered, here);
        ASSERT_FALSE(opened) << "byte " << i;
        EXPECT_EQ(opened.error().message, i < 5 ? kProtectedDataMalformed : kProtectedDataForeign)
            << "byte " << i;
    }
    for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{48}}) {
        auto opened = unprotect_data(blob->substr(0, length), here);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message, kProtectedDataMalformed) << length;
    }
}

TEST_F(DataProtection, AKeyFileOpenToOthersOrALinkIsRefusedAndLeftAlone) {
    ASSERT_TRUE(protect_data("x", here));
    ASSERT_EQ(::chmod(key_file.c_str(), 0644), 0);
    auto opened = protect_data("y", here);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message,
              "refusing key file " + key_file.string() + ": open to group or others");
    // Restores the mode, so the next refusal can only come from the link.
    ASSERT_EQ(::chmod(key_file.c_str(), 0600), 0);

    const fs::path real = tmp / "real.key";
    fs::rename(key_file, real);
    fs::create_symlink(real, key_file);
    auto linked = protect_data("y", here);
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().message,
              "refusing key file " + key_file.string() + ": it is a symbolic link");
    EXPECT_TRUE(fs::is_symlink(key_file));
}

// Reads the real machine and user instead of the fixture's scope, so it checks only what holds on
// any station.
TEST(DataProtectionScope, TheCurrentScopeIsThisUserUnderTheConfigFolder) {
    auto scope = current_protection_scope();
    ASSERT_TRUE(scope) << scope.error().message;
    EXPECT_EQ(scope->user_id, ::getuid());
    EXPECT_FALSE(scope->machine_id.empty());
    EXPECT_EQ(scope->key_folder.filename(), "com.tolvane.app");
}

}  // namespace
}  // namespace tolvane::platform
