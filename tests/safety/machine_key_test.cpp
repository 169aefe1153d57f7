/*
 * Exercises database_key_get_or_create on a temporary data folder: the first call creates
 * db_key.dpapi with a wrapped key, later calls unwrap that file and return the same key. The
 * protection scope passed along decides whether the blob opens, so the tests change one part of
 * it, plant a bad key file or block the folder, then check the message and what is left on disk.
 * The last test calls the function without arguments, which resolves the folders from the
 * environment.
 */
#include "safety/machine_key.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/workspace_fixture.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;

class MachineKeyTest : public ::testing::Test {
  protected:
    // Declared first: data, here and key_file are initialised from it, in declaration order.
    testing::TempDir tmp;
    fs::path data = tmp / "data";
    platform::ProtectionScope here{"11112222333344445555666677778888",
                                   static_cast<std::uint32_t>(::getuid()), tmp / "config"};
    fs::path key_file = data / "db_key.dpapi";

    void SetUp() override { fs::create_directories(data); }

    // Directory iteration has no set order, so the names are sorted before a comparison with a
    // literal list. Comparing the whole list also shows that no temporary file was left beside the
    // key.
    std::vector<std::string> data_names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MachineKeyTest, TheFirstCallCreatesTheKeyAndLaterCallsReadTheSameOne) {
    auto first = database_key_get_or_create(data, here);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(data_names(), std::vector<std::string>{"db_key.dpapi"});
    const std::string stored = testing::read_file(key_file);
    // The file holds the wrapped blob alone, never the raw key.
    EXPECT_EQ(stored.find(std::string(reinterpret_cast<const char*>(first->data()), first->size())),
              std::string::npos);
    auto unwrapped = platform::unprotect_data(stored, here);
    ASSERT_TRUE(unwrapped);
    // The size is given explicitly so that zero bytes in the key are kept, and the comparison also
    // fails if the blob unwraps to more or fewer than 32 bytes.
    EXPECT_EQ(*unwrapped, std::string(reinterpret_cast<const char*>(first->data()), 32));

    auto second = database_key_get_or_create(data, here);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(testing::read_file(key_file), stored);
}

// The key file copied alone to another PC or another user: the platform's
// refusal inside the message that suggests another user.
TEST_F(MachineKeyTest, AKeyFileFromAnotherMachineOrUserFailsToOpen) {
    ASSERT_TRUE(database_key_get_or_create(data, here));
    const std::string stored = testing::read_file(key_file);

    platform::ProtectionScope other_pc = here;
    // The key folder stays the same, so the protection key is found and the refusal is the one for
    // foreign data, not the missing-key one checked below.
    other_pc.machine_id = "99990000999900009999000099990000";
    auto foreign = database_key_get_or_create(data, other_pc);
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().message,
              "CryptUnprotectData: " + std::string(platform::kProtectedDataForeign) +
                  " (autre utilisateur Windows ?)");

    platform::ProtectionScope other_user = here;
    // Nothing was ever created in this folder, so unwrapping stops at the missing protection key.
    // Only the two ends of the message are compared, and the whole text is printed on a mismatch.
    other_user.key_folder = tmp / "other-user-config";
    auto missing = database_key_get_or_create(data, other_user);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.starts_with("CryptUnprotectData: " +
                                                    std::string(platform::kProtectionKeyMissing)))
        << missing.error().message;
    EXPECT_TRUE(missing.error().message.ends_with(" (autre utilisateur Windows ?)"));

    // Nothing was replaced: the right scope still reads the same key.
    EXPECT_EQ(testing::read_file(key_file), stored);
    EXPECT_TRUE(database_key_get_or_create(data, here));
}

TEST_F(MachineKeyTest, AnUnwrappedKeyOfAnotherLengthIsRefused) {
    // One byte on either side of 32. The blob is wrapped in the same scope and opens normally, so
    // only the length check can refuse it.
    for (std::size_t length : {std::size_t{31}, std::size_t{33}}) {
        auto blob = platform::protect_data(std::string(length, 'k'), here);
        ASSERT_TRUE(blob);
        testing::write_file(key_file, *blob);
        auto key = database_key_get_or_create(data, here);
        ASSERT_FALSE(key) << length;
        EXPECT_EQ(key.error().message, "invalid db key length");
    }
}

TEST_F(MachineKeyTest, AnEmptyKeyFileIsAKeyFileThatFailsAndNoKeyIsCreated) {
    // The file's existence decides, not its size: zero bytes go to unwrapping and fail there, and
    // the file is not filled with a new key.
    testing::write_file(key_file, "");
    auto key = database_key_get_or_create(data, here);
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().message,
              "CryptUnprotectData: " + std::string(platform::kProtectedDataMalformed) +
                  " (autre utilisateur Windows ?)");
    EXPECT_EQ(testing::read_file(key_file), "");
}

TEST_F(MachineKeyTest, NoKeyIsCreatedWhileLegacyEncryptedDatabasesRemain) {
    // Each name must block the creation by itself, so the file is removed before the next round.
    for (std::string_view legacy : {"workspace.db.enc", "auth.db.enc"}) {
        testing::write_file(data / legacy, "old");
        auto key = database_key_get_or_create(data, here);
        ASSERT_FALSE(key) << legacy;
        EXPECT_EQ(key.error().message,
                  "db_key.dpapi introuvable alors que des bases chiffrees existent — restaurez la "
                  "cle ou restaurez une sauvegarde .tvb");
        EXPECT_EQ(data_names(), std::vector<std::string>{std::string(legacy)});
        fs::remove(data / legacy);
    }
}

TEST_F(MachineKeyTest, AKeyFileThatCannotBeReadGivesTheReadMessage) {
    // A folder under the key's name exists but cannot be read as a file. This fails for root too,
    // which removed permissions would not.
    fs::create_directory(key_file);
    auto key = database_key_get_or_create(data, here);
    ASSERT_FALSE(key);
    EXPECT_TRUE(key.error().message.starts_with("read db key: ")) << key.error().message;
}

TEST_F(MachineKeyTest, AKeyThatCannotBeWrittenIsNotReturned) {
    // The missing folder must not be created, and the call must fail rather than hand out a key
    // that no later call could read back.
    const fs::path gone = tmp / "no-such-folder";
    auto key = database_key_get_or_create(gone, here);
    ASSERT_FALSE(key);
    EXPECT_TRUE(key.error().message.starts_with("write db key: ")) << key.error().message;
    EXPECT_FALSE(fs::exists(gone));
}

TEST_F(MachineKeyTest, ConcurrentFirstCallsAgreeOnOneKey) {
    std::vector<std::thread> threads;
    // Each slot starts as a failure, so a thread that stored nothing is noticed. The vector is
    // never resized and each thread writes its own element, so no lock is needed; the joins come
    // before the reads.
    std::vector<Result<MachineKey>> keys(4, Failure{"not run"});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        threads.emplace_back([&, i] { keys[i] = database_key_get_or_create(data, here); });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& key : keys) {
        ASSERT_TRUE(key) << key.error().message;
        EXPECT_EQ(*key, *keys[0]);
    }
    EXPECT_EQ(data_names(), std::vector<std::string>{"db_key.dpapi"});
}

// The program's own call: the data folder of XDG_DATA_HOME and the key
// folder of XDG_CONFIG_HOME.
TEST(MachineKeyOfTheProgram, UsesTheDataFolderAndTheUsersConfigFolder) {
    testing::PrivateHome home;
    auto first = database_key_get_or_create();
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_TRUE(fs::is_regular_file(home.data_dir() / "db_key.dpapi"));
    EXPECT_TRUE(fs::is_regular_file(home.root() / "config" / "com.tolvane.app" /
                                    platform::kProtectionKeyFileName));
    auto second = database_key_get_or_create();
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
}

}  // namespace
}  // namespace tolvane::safety
