// The internal backup, `backup_create_internal`, over a generated shop of a
// few hundred MiB (kBackupShop below), set
// against what a backup needs at the least: SQLite's online backup of the
// same file into a new file (sqlite3_backup_init, one step of every page),
// then one AES-256-GCM pass (OpenSSL EVP, a fresh key and nonce) over the
// copy's bytes, written out as nonce, ciphertext and tag.
//
// Our path does more than that by design: it builds the portable archive
// around the database bytes, writes it under a pending name, reads it back
// and decrypts it to verify it before the rename, then rotates the backups
// folder. The ratio says what that costs.
//
// Both paths run once in each turn, on the same checkpointed file, with no
// connection of the fill left open; the files they wrote are removed after
// the turn, outside both timings. Counters: the two medians in ms, their
// ratio, the medians of the snapshot and of the verification timed again
// on their own after each turn, the database's size in MiB and how long its
// fill took.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_ratio.h"
#include "bench_shop.h"
#include "safety/backup_files.h"
#include "safety/backup_writer.h"
#include "safety/machine_key.h"
#include "safety/snapshot.h"
#include "support/shop/shop.h"

namespace tolvane::safety {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void die(const std::string& what) { bench::fail("backup_bench: " + what); }

constexpr int kTurns = 3;
constexpr double kMebibyte = 1048576.0;

// A shop of some years' stock and documents with nine times its repairs and
// their payments, and many debts: about 480 MiB, filled in well under a
// minute here.
constexpr shop::ShopSize kBackupShop = [] {
    shop::ShopSize size = shop::kLargeShop;
    size.repairs = 900000;
    size.customers = shop::kSmallLedgerShop.customers;
    size.sales = shop::kSmallLedgerShop.sales;
    size.debts = 150000;
    size.invoices = 20000;
    size.proformas = 10000;
    return size;
}();

class BackupShop {
  public:
    BackupShop() : started_(std::chrono::steady_clock::now()), shop_("backup_bench", kBackupShop) {
        fill_seconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        shop_.close_connection();
        // The key file and the other folders of the station under the same
        // private folder as the data, never the user's own.
        const char* data_home = ::getenv("XDG_DATA_HOME");
        if (data_home == nullptr) die("no data home");
        root_ = data_home;
        const std::pair<const char*, const char*> homes[] = {
            {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}, {"HOME", "home"}};
        for (const auto& [variable, name] : homes) {
            const fs::path folder = root_ / name;
            fs::create_directories(folder);
            ::setenv(variable, folder.c_str(), 1);
        }
        database_ = root_ / "com.tolvane.app" / "workspace.db";
        bare_dir_ = root_ / "bare";
        fs::create_directories(bare_dir_);
        size_mib_ = static_cast<double>(fs::file_size(database_)) / kMebibyte;
    }
    const fs::path& database() const { return database_; }
    const fs::path& bare_dir() const { return bare_dir_; }
    fs::path backups() const { return backups_dir(root_ / "com.tolvane.app"); }
    double size_mib() const { return size_mib_; }
    double fill_seconds() const { return fill_seconds_; }

  private:
    std::chrono::steady_clock::time_point started_;
    double fill_seconds_ = 0;
    bench::LargeShop shop_;
    fs::path root_;
    fs::path database_;
    fs::path bare_dir_;
    double size_mib_ = 0;
};

BackupShop& shop_data() {
    static BackupShop instance;
    return instance;
}

void build_shop(const benchmark::State&) { shop_data(); }

// SQLite's online backup of `source` into the new file `copy`.
void bare_online_backup(const fs::path& source, const fs::path& copy) {
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        die("bare open of the database");
    }
    if (sqlite3_open_v2(copy.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        die("bare open of the copy");
    }
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) die(std::string("backup init: ") + sqlite3_errmsg(to));
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) die("backup step: " + std::to_string(stepped));
    sqlite3_close_v2(to);
    sqlite3_close_v2(from);
}

// One AES-256-GCM pass over the file `plain`, written to `sealed` as nonce,
// ciphertext and tag.
void bare_encrypt(const fs::path& plain, const fs::path& sealed) {
    std::ifstream in(plain, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) die("bare read of the copy");

    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 12> nonce{};
    if (RAND_bytes(key.data(), key.size()) != 1 || RAND_bytes(nonce.data(), nonce.size()) != 1) {
        die("random bytes");
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) !=
            1) {
        die("cipher init");
    }
    std::string out(nonce.size() + bytes.size() + 16, '\0');
    auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + nonce.size();
    std::copy(nonce.begin(), nonce.end(), out.begin());
    // EVP takes an int length: the bytes in pieces of at most 1 GiB.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min(kPiece, bytes.size() - done);
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), cipher + done, &written,
                              reinterpret_cast<const unsigned char*>(bytes.data()) + done,
                              static_cast<int>(piece)) != 1) {
            die("cipher update");
        }
        done += static_cast<std::size_t>(written);
    }
    int last = 0;
    if (EVP_EncryptFinal_ex(context.get(), cipher + done, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, cipher + done) != 1) {
        die("cipher final");
    }
    std::ofstream file(sealed, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) die("bare write of the sealed copy");
}

void remove_files_of(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove(entry.path(), ec);
}

void BM_BackupCreateInternal(benchmark::State& state) {
    BackupShop& shop = shop_data();
    const fs::path copy = shop.bare_dir() / "copy.db";
    const fs::path sealed = shop.bare_dir() / "copy.db.gcm";
    auto key = database_key_get_or_create();
    if (!key) die(key.error().message);
    fs::path made_path;
    // Two of our path's steps timed again on their own, after the turn: the
    // snapshot (its online backup with its pauses, then its integrity check)
    // and the verification of the file written (read, decrypt, check).
    std::vector<bench::RatioClock::duration> snapshots;
    std::vector<bench::RatioClock::duration> verifications;
    bench::run_median_ratio(
        state, {.path = "backup_create_internal", .bare = "online_backup_aes_gcm", .unit = bench::TimeUnit::Milli},
        [&] {
            auto made = backup_create_internal("bench");
            if (!made) die(made.error().message);
            made_path = *made;
        },
        [&] {
            bare_online_backup(shop.database(), copy);
            bare_encrypt(copy, sealed);
        },
        [&] {
            // Both wrote at least the database's bytes.
            if (fs::file_size(made_path) < fs::file_size(shop.database()) ||
                fs::file_size(sealed) != fs::file_size(copy) + 28) {
                die("a path wrote less than the database");
            }
            const auto t0 = bench::RatioClock::now();
            auto snapshot = snapshot_database(shop.database());
            if (!snapshot) die(snapshot.error().message);
            const auto t1 = bench::RatioClock::now();
            if (auto verified = verify_backup_file(made_path, *key); !verified) {
                die(verified.error().message);
            }
            const auto t2 = bench::RatioClock::now();
            snapshots.push_back(t1 - t0);
            verifications.push_back(t2 - t1);
            std::error_code ec;
            fs::remove(*snapshot, ec);
            remove_files_of(shop.backups());
            remove_files_of(shop.bare_dir());
        });
    state.counters["snapshot_median_ms"] = bench::median_of(snapshots, bench::TimeUnit::Milli);
    state.counters["verify_median_ms"] = bench::median_of(verifications, bench::TimeUnit::Milli);
    state.counters["database_mib"] = shop.size_mib();
    state.counters["fill_s"] = shop.fill_seconds();
}

BENCHMARK(BM_BackupCreateInternal)
    ->Setup(build_shop)
    ->Iterations(kTurns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tolvane::safety

BENCHMARK_MAIN();
