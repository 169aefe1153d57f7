// The PDF attachments of receipts, goods and spare parts on a real
// workspace and data folder, and the two local PDF commands with a private
// temporary folder of the test's own and an opener that records instead of
// starting a viewer: the size limit at its edge, the display names, the
// refused paths and names, the trash on replace and remove, a record that
// is gone, and the viewer folder that is the user's alone.

#include "workspace/receipts/attachments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/base64.h"
#include "platform/file_opener.h"
#include "safety/vault.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/workspace_fixture.h"
#include "workspace/receipts/receipt_records.h"
#include "workspace/receipts/receipt_save.h"
#include "workspace/receipts/receipt_validation.h"

namespace tolvane::workspace {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::read_file;
using tolvane::testing::write_file;

// 10 * 1024 * 1024 bytes, the largest PDF accepted. The tests use this value for the last accepted
// size and add one to it for the first refused size.
constexpr std::size_t kLimit = 10'485'760;

// Turns a command's outcome into text, so that success and each refusal can stand in one expected
// column. The angle brackets keep success from being taken for a user message.
std::string outcome_message(const Status<CommandError>& done) {
    return done ? std::string("<ok>") : done.error().message;
}
// The same for commands that return a value. The value is dropped here, so tests that need it keep
// the result and look inside it themselves.
template <class T>
std::string outcome_message(const Result<T, CommandError>& done) {
    return done ? std::string("<ok>") : done.error().message;
}

class AttachmentsTest : public tolvane::testing::WorkspaceTest {
  protected:
    void SetUp() override {
        // Receipt 4 is the live one that most tests attach to. Receipt 5 is marked deleted below,
        // but its row stays.
        workspace_.exec(
            "INSERT INTO inventory_receipts (id, numero, supplier, date, total) VALUES "
            "(4, 'BR-2025-004', 'Zud', '2025-03-04', 10), "
            "(5, 'BR-2025-005', 'Zud', '2025-03-04', 10)");
        workspace_.exec(
            "INSERT INTO goods (id, product_name, brand, model, category, status, date) VALUES "
            "(7, 'Phone', 'B', 'M', 'Phone', 'Disponible', '2025-03-04')");
        // Part 7 shares its id with good 7 on purpose: files or columns keyed by the id alone
        // would collide. Part 8 is the target of the refused path cases.
        workspace_.exec("INSERT INTO parts (id, name) VALUES (7, 'Nappe'), (8, 'Vitre')");
        workspace_.exec("UPDATE inventory_receipts SET deleted_at = '2025-03-05' WHERE id = 5");
    }

    fs::path data_dir() const { return workspace_.data_dir(); }
    fs::path receipt_file(std::int64_t id) const { return receipt_attachment_path(data_dir(), id); }

    // The trash entries whose names hold `reason`, with their contents.
    std::vector<std::string> trashed(std::string_view reason) const {
        // The error code form of the iterator yields an empty range when the trash folder doesn't
        // exist yet, so "nothing was trashed" reads as an empty list and not as an exception.
        // Entries come in no fixed order, so an exact comparison is stable only while at most one
        // entry matches.
        std::vector<std::string> contents;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(safety::trash_dir(data_dir()), ec)) {
            if (entry.path().filename().string().find(reason) != std::string::npos) {
                contents.push_back(read_file(entry.path()));
            }
        }
        return contents;
    }

    // The files of a folder, the temporary ones included.
    std::vector<std::string> files_in(const fs::path& folder) const {
        // Sorted because directory order is unspecified. A missing folder gives an empty list, so
        // a test that means "the folder exists and is empty" has to check the folder separately.
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Takes raw bytes and encodes them, so a refusal seen through this helper concerns the name,
    // the size or the record, not the encoding. Success comes back as "stored " plus the display
    // name, which lets one comparison check both.
    std::string save_receipt(std::int64_t id, std::string name, std::string_view bytes) {
        auto saved = inventory_receipt_doc_pdf_save_bytes(id, std::move(name), base64::encode(bytes));
        return saved ? "stored " + saved->file_name : saved.error().message;
    }

    // Holds the files offered for import, apart from the data folder, so that listing an
    // attachment folder shows just what the commands put there.
    tolvane::testing::TempDir sources_;
};

TEST_F(AttachmentsTest, theSizeLimitAcceptsTenMebibytesAndRefusesOneByteMore) {
    struct Case {
        std::size_t size;
        std::string outcome;
    };
    // These are the outcomes of saving bytes. Zero is refused here, while the disk paths below let
    // an empty file through, which is why they need an expectation of their own.
    const Case cases[] = {
        {0, "PDF vide."},
        {1, "stored a.pdf"},
        {kLimit, "stored a.pdf"},
        {kLimit + 1, "PDF trop volumineux (max. 10 Mo)."},
    };
    for (const Case& c : cases) {
        // The content is a run of 'x', so an accepted save also shows that the bytes need not
        // begin like a PDF.
        const std::string bytes(c.size, 'x');
        EXPECT_EQ(save_receipt(4, "a.pdf", bytes), c.outcome) << "save bytes of " << c.size;
        auto good = inventory_supplier_receipt_save_bytes(InventoryEntityKind::good, 7, "a.pdf",
                                                          base64::encode(bytes));
        EXPECT_EQ(good ? "stored " + good->file_name : good.error().message, c.outcome)
            << "stock item save bytes of " << c.size;

        // The same sizes on disk, through import and the local read: an
        // empty file passes both.
        const fs::path source = sources_ / ("s" + std::to_string(c.size) + ".pdf");
        write_file(source, bytes);
        // Only the row one byte over the limit is refused on disk: sizes 0, 1 and 10485760 give
        // "<ok>", 10485761 gives the size message.
        const std::string on_disk =
            c.size == 0 ? "<ok>" : (c.size > kLimit ? std::string(kPdfTooLarge) : "<ok>");
        EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_import(4, source.string())), on_disk)
            << "import of " << c.size;
        auto read = read_file_base64(source.string());
        EXPECT_EQ(outcome_message(read), on_disk) << "read of " << c.size;
        // Compares lengths only, so a mismatch doesn't print megabytes of text. Base64 writes 4
        // characters for each started group of 3 bytes: 1 byte gives 4 characters, 10485760 bytes
        // give 13981016.
        if (read) EXPECT_EQ(read->data_base64.size(), base64::encode(bytes).size());
    }
    // What the last accepted import stored is the file of 10 MiB itself.
    EXPECT_EQ(fs::file_size(receipt_file(4)), kLimit);
}

TEST_F(AttachmentsTest, displayNamesTakeTheLastComponentTrimmed) {
    struct Case {
        std::string_view sent;
        std::string_view stored;
    };
    // Both slash styles and a drive colon end a folder part, whichever system the name came from.
    // What is left is trimmed, Unicode spaces included. When nothing usable remains (blank, "." or
    // "..", or bytes that are not valid UTF-8) the fixed name "reception.pdf" is taken. No
    // extension is added at this stage: "notes.txt" stays as it is.
    const Case cases[] = {
        {"C:\\Scans\\bon 12.pdf", "bon 12.pdf"},
        {"/home/ana/ scan.pdf ", "scan.pdf"},
        {"C:bon.pdf", "bon.pdf"},
        {"notes.txt", "notes.txt"},
        {"", "reception.pdf"},
        {" \u00a0\u3000 ", "reception.pdf"},
        {"C:\\", "reception.pdf"},
        {"/", "reception.pdf"},
        {"a/..", "reception.pdf"},
        {"..\\..\\x.pdf", "x.pdf"},
        {"dir/.", "reception.pdf"},
        {"facture \xff.pdf", "reception.pdf"},
        {"فاتورة.pdf", "فاتورة.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attachment_display_name(c.sent), c.stored) << c.sent;
    }
    // Stored in the column as the name, the file under the record's id.
    EXPECT_EQ(save_receipt(4, "C:\\Scans\\bon 12.pdf", "%PDF"), "stored bon 12.pdf");
    // The name sent by the user reaches the column only. The path on disk is built from the
    // record's id, so no display name can steer where the file goes.
    EXPECT_EQ(workspace_.query_text("SELECT receipt_pdf FROM inventory_receipts WHERE id = 4"),
              "bon 12.pdf");
    EXPECT_EQ(read_file(data_dir() / "attachments" / "inventory_receipts" / "4.pdf"), "%PDF");
    // An import names the attachment by its file, untrimmed and in its case.
    write_file(sources_ / " facture.PDF", "%PDF-1");
    // The two spaces in front of the whole path are dropped, yet the space that belongs to the
    // file's own name survives. Trimming the name as well would give "facture.PDF" and fail the
    // check below.
    auto imported = inventory_receipt_doc_pdf_import(4, "  " + (sources_ / " facture.PDF").string());
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    EXPECT_EQ(imported->file_name, " facture.PDF");
}

TEST_F(AttachmentsTest, sourcePathsAndNamesAreRefusedBeforeAnyFileIsTouched) {
    // A folder with a fitting extension: it exists, but it is not a file to read, so it must be
    // reported as missing.
    fs::create_directories(sources_ / "x.pdf");
    for (const char* name : {"SCAN.PDF", "scan.pdf.txt", "scan", "Pdf.Pdf"}) {
        write_file(sources_ / name, "%PDF");
    }
    struct Case {
        std::string path;
        std::string_view outcome;
    };
    // The extension is compared without regard to case and only at the end of the name, so
    // "scan.pdf.txt" is refused. Control characters are looked for before the extension and the
    // file: the two paths joined by a newline end in ".PDF" and name nothing on disk, and still
    // get the control message. An empty path counts as missing, not as a wrong extension.
    const Case cases[] = {
        {(sources_ / "SCAN.PDF").string(), "<ok>"},
        {(sources_ / "Pdf.Pdf").string(), "<ok>"},
        {(sources_ / "scan.pdf.txt").string(), kPdfOnlyPdf},
        {(sources_ / "scan").string(), kPdfOnlyPdf},
        {(sources_ / "x.pdf").string(), kPdfSourceMissing},
        {(sources_ / "missing.pdf").string(), kPdfSourceMissing},
        {"", kPdfSourceMissing},
        {(sources_ / "SCAN.PDF").string() + "\n" + (sources_ / "Pdf.Pdf").string(),
         kPdfPathControl},
        {(sources_ / "SCAN").string() + std::string(1, '\0') + ".PDF", kPdfPathControl},
        {(sources_ / "SC\x1b" "AN.PDF").string(), kPdfPathControl},
    };
    for (const Case& c : cases) {
        // Each path goes through the local read and through an import into part 8, and both must
        // give the same answer, so the two commands can't drift apart in what they accept.
        EXPECT_EQ(outcome_message(read_file_base64(c.path)), c.outcome) << c.path;
        EXPECT_EQ(outcome_message(
                      inventory_supplier_receipt_import(InventoryEntityKind::part, 8, c.path)),
                  c.outcome)
            << c.path;
    }
    // The names of save bytes and of the viewer, and the encodings.
    struct Bytes {
        std::string name;
        std::string data;
        std::string_view outcome;
    };
    // The name rows cover control characters below space and U+0085 from the upper range. The
    // encoding rows show a strict decoder: a line break inside the text, missing padding and short
    // padding are refused, while blanks around the whole text are dropped. In "JVBERh==" the 'h'
    // is 33, binary 100001; only its top two bits carry data there, and the low four must be zero.
    const Bytes sent[] = {
        {"scan\x01.pdf", "JVBERg==", kPdfNameControl},
        {"a\tb.pdf", "JVBERg==", kPdfNameControl},
        {"a\u0085b.pdf", "JVBERg==", kPdfNameControl},
        {"ok.pdf", "JVBE\nRg==", kPdfUnreadableEncoding},
        {"ok.pdf", "JVBERg", kPdfUnreadableEncoding},
        {"ok.pdf", "JVBERg=", kPdfUnreadableEncoding},
        {"ok.pdf", "JVBERh==", kPdfUnreadableEncoding},
        {"ok.pdf", "", kPdfEmpty},
        {"ok.pdf", " \n JVBERg== \r\n", "<ok>"},
    };
    for (const Bytes& b : sent) {
        EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_save_bytes(4, b.name, b.data)),
                  b.outcome)
            << b.name << " " << b.data;
    }
    // Only the last row is accepted, so the column holds the name it sent.
    EXPECT_EQ(workspace_.query_text("SELECT receipt_pdf FROM inventory_receipts WHERE id = 4"),
              "ok.pdf");
}

TEST_F(AttachmentsTest, replacedAndRemovedFilesGoToTheTrash) {
    // Read before the first save, to be compared once the attachment has been stored, replaced and
    // removed.
    const std::int64_t version_before =
        workspace_.query_int("SELECT row_version FROM inventory_receipts WHERE id = 4");
    EXPECT_EQ(save_receipt(4, "first.pdf", "one"), "stored first.pdf");
    EXPECT_EQ(save_receipt(4, "second.pdf", "two"), "stored second.pdf");
    // The first save had nothing to replace, so two saves leave one trash entry, and it holds the
    // older content.
    EXPECT_EQ(trashed("piece-jointe-remplacee"), std::vector<std::string>{"one"});
    EXPECT_EQ(read_file(receipt_file(4)), "two");
    // Nothing but the record's file stays in its folder.
    EXPECT_EQ(files_in(receipt_file(4).parent_path()), std::vector<std::string>{"4.pdf"});

    auto loaded = inventory_receipt_doc_pdf_load_bytes(4);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded->file_name, "second.pdf");
    EXPECT_EQ(loaded->data_base64, base64::encode("two"));

    // Removal moves the current file to the trash under a different reason than replacement does,
    // so the two lookups don't see each other's entries.
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_remove(4)), "<ok>");
    EXPECT_EQ(trashed("piece-jointe-retiree"), std::vector<std::string>{"two"});
    EXPECT_FALSE(fs::exists(receipt_file(4)));
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_load_bytes(4)), kPdfNoneAttached);
    // Attaching and removing leave the record's version alone.
    EXPECT_EQ(workspace_.query_int("SELECT row_version FROM inventory_receipts WHERE id = 4"),
              version_before);

    // A name without its file, and a blank name over a file.
    workspace_.exec("UPDATE inventory_receipts SET receipt_pdf = 'x.pdf' WHERE id = 4");
    // Loading needs both halves, the name in the column and the file on disk, and tells the user
    // which one is lacking. A name without a file reports the file as missing; a blank name
    // reports no attachment, even with a file in place.
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_load_bytes(4)), kPdfFileMissing);
    // Saving works although the file the column promised isn't there: a missing predecessor is no
    // obstacle to a replacement.
    EXPECT_EQ(save_receipt(4, "third.pdf", "three"), "stored third.pdf");
    workspace_.exec("UPDATE inventory_receipts SET receipt_pdf = '  ' WHERE id = 4");
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_load_bytes(4)), kPdfNoneAttached);
}

TEST_F(AttachmentsTest, aRecordThatIsGoneKeepsItsFileAndGetsNoNewOne) {
    // Receipt 5 was deleted with its attachment in place.
    fs::create_directories(receipt_file(5).parent_path());
    // Written straight to disk because the save command refuses a deleted receipt, so the state
    // can't be built through it.
    write_file(receipt_file(5), "kept");
    workspace_.exec("UPDATE inventory_receipts SET receipt_pdf = 'old.pdf' WHERE id = 5");
    write_file(sources_ / "new.pdf", "new");

    // The deleted receipt 5 and the id 99, which has no row, are refused alike, by saving bytes as
    // well as by importing a file.
    EXPECT_EQ(save_receipt(5, "new.pdf", "new"), "Bon de réception introuvable.");
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_import(5, (sources_ / "new.pdf").string())),
              "Bon de réception introuvable.");
    EXPECT_EQ(outcome_message(inventory_supplier_receipt_save_bytes(InventoryEntityKind::good, 99,
                                                                    "a.pdf", "JVBERg==")),
              kStockItemNotFound);
    EXPECT_EQ(outcome_message(inventory_supplier_receipt_import(InventoryEntityKind::part, 99,
                                                                (sources_ / "new.pdf").string())),
              kStockItemNotFound);
    // Checked before anything moved: the old file is where it was, no
    // temporary file stayed, nothing went to the trash.
    EXPECT_EQ(read_file(receipt_file(5)), "kept");
    EXPECT_EQ(files_in(receipt_file(5).parent_path()), std::vector<std::string>{"5.pdf"});
    EXPECT_FALSE(fs::exists(stock_item_attachment_path(data_dir(), InventoryEntityKind::good, 99)));
    // The shared start of both trash reasons is searched, so neither a replacement nor a removal
    // can slip by.
    EXPECT_TRUE(trashed("piece-jointe").empty());

    // A deleted record still serves and loses its attachment.
    auto loaded = inventory_receipt_doc_pdf_load_bytes(5);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded->file_name, "old.pdf");
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_load_bytes(77)),
              "Bon de réception introuvable.");
    EXPECT_EQ(outcome_message(inventory_supplier_receipt_load_bytes(InventoryEntityKind::part, 77)),
              kStockItemNotFound);
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_remove(5)), "<ok>");
    EXPECT_EQ(trashed("piece-jointe-retiree"), std::vector<std::string>{"kept"});
    // The column reads back as empty text, so removal clears the name along with the file even on
    // a deleted row.
    EXPECT_EQ(workspace_.query_text("SELECT receipt_pdf FROM inventory_receipts WHERE id = 5"), "");
}

TEST_F(AttachmentsTest, anIdBelowOneIsRefusedOrIgnoredByEachCommand) {
    // Reports success without starting anything. An open command that let id 0 through would
    // therefore show up as a wrong outcome, not as a viewer on the machine running the tests.
    platform::ScopedFileOpener no_viewer{[](const fs::path&) -> Status<> { return Unit{}; }};
    const std::string source = (sources_ / "a.pdf").string();
    write_file(source, "%PDF");
    struct Case {
        std::string_view command;
        std::string outcome;
    };
    // The commands run while this array is filled, in the order written. Its rows match those of
    // the expected list by position alone, so a new command needs an entry at the same place in
    // both.
    const Case cases[] = {
        {"receipt import", outcome_message(inventory_receipt_doc_pdf_import(0, source))},
        {"receipt save",
         outcome_message(inventory_receipt_doc_pdf_save_bytes(-1, "a", "JVBERg=="))},
        {"receipt load", outcome_message(inventory_receipt_doc_pdf_load_bytes(0))},
        {"receipt open", outcome_message(inventory_receipt_doc_pdf_open(0))},
        {"receipt remove", outcome_message(inventory_receipt_doc_pdf_remove(0))},
        {"item import",
         outcome_message(inventory_supplier_receipt_import(InventoryEntityKind::good, 0, source))},
        {"item save", outcome_message(inventory_supplier_receipt_save_bytes(
                          InventoryEntityKind::part, 0, "a", "JVBERg=="))},
        {"item load",
         outcome_message(inventory_supplier_receipt_load_bytes(InventoryEntityKind::part, 0))},
        {"item open",
         outcome_message(inventory_supplier_receipt_open(InventoryEntityKind::good, 0))},
        {"item remove",
         outcome_message(inventory_supplier_receipt_remove(InventoryEntityKind::good, 0))},
    };
    // An id below one stands for a record not saved yet. Import and save ask for the record to be
    // saved first, load and open say the PDF is unavailable, and remove succeeds because there is
    // nothing to take away.
    const std::string_view expected[] = {
        kReceiptSaveFirst,   kReceiptSaveFirst, kPdfUnavailable, kPdfUnavailable, "<ok>",
        kStockItemSaveFirst, kStockItemSaveFirst, kPdfUnavailable, kPdfUnavailable, "<ok>",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].outcome, expected[i]) << cases[i].command;
    }
    // None of the ten calls may create even the top attachment folder.
    EXPECT_FALSE(fs::exists(data_dir() / "attachments"));
}

TEST_F(AttachmentsTest, aGoodAndAPartOfOneIdHaveTwoFilesAndTwoRows) {
    // Good 7 and part 7 are stored with different names and contents, so a mix-up in the folder,
    // the table or the later removal shows in one of the checks below.
    ASSERT_EQ(outcome_message(inventory_supplier_receipt_save_bytes(
                  InventoryEntityKind::good, 7, "g.pdf", base64::encode("good"))),
              "<ok>");
    ASSERT_EQ(outcome_message(inventory_supplier_receipt_save_bytes(
                  InventoryEntityKind::part, 7, "p.pdf", base64::encode("part"))),
              "<ok>");
    EXPECT_EQ(read_file(data_dir() / "attachments" / "goods" / "7.pdf"), "good");
    EXPECT_EQ(read_file(data_dir() / "attachments" / "parts" / "7.pdf"), "part");
    EXPECT_EQ(workspace_.query_text("SELECT supplier_receipt_pdf FROM goods WHERE id = 7"), "g.pdf");
    EXPECT_EQ(workspace_.query_text("SELECT supplier_receipt_pdf FROM parts WHERE id = 7"), "p.pdf");
    EXPECT_EQ(outcome_message(inventory_supplier_receipt_remove(InventoryEntityKind::part, 7)),
              "<ok>");
    // The part's attachment is gone by now. The good's still loads, so removal acted on one kind
    // only.
    auto good = inventory_supplier_receipt_load_bytes(InventoryEntityKind::good, 7);
    ASSERT_TRUE(good.ok()) << good.error().message;
    EXPECT_EQ(good->data_base64, base64::encode("good"));
}

// The viewer's side: a private temporary folder of the test's own and an
// opener that records the paths it is given.
class ViewerTest : public AttachmentsTest {
  protected:
    // Member order matters: the variable is set from this folder's path, and the recorder below
    // writes into the vector declared before it. Destruction runs backwards, so the recorder goes
    // before the vector it refers to.
    tolvane::testing::TempDir runtime_;
    tolvane::testing::ScopedEnv env_{{"XDG_RUNTIME_DIR", runtime_.path().string()}};
    std::vector<fs::path> opened_;
    // Returns success, so the commands carry on as though a viewer had started.
    platform::ScopedFileOpener recorder_{[this](const fs::path& path) -> Status<> {
        opened_.push_back(path);
        return Unit{};
    }};

    // Where the copies are expected, below the runtime folder that the environment variable names.
    fs::path viewer() const { return runtime_ / "tolvane" / "tolvane-pdf"; }
};

TEST_F(ViewerTest, openPdfBytesWritesItsCopyUnderTheDisplayNameAndOpensIt) {
    struct Case {
        std::string sent;
        std::string written;
    };
    // The display name rules apply first, then a name without the extension gets one: "../../y"
    // becomes "y" and then "y.pdf". "Bon.PDF" already has it in capitals and is left alone.
    const Case cases[] = {
        {"", "reception.pdf"},
        {"   ", "reception.pdf"},
        {"..\\..\\x.pdf", "x.pdf"},
        {"../../y", "y.pdf"},
        {"scan 3", "scan 3.pdf"},
        {"Bon.PDF", "Bon.PDF"},
    };
    for (const Case& c : cases) {
        opened_.clear();
        // The content carries the expected name, so a copy written under another case's name
        // wouldn't match.
        EXPECT_EQ(outcome_message(open_pdf_bytes(c.sent, base64::encode("%PDF " + c.written))),
                  "<ok>")
            << c.sent;
        ASSERT_EQ(opened_.size(), 1u) << c.sent;
        EXPECT_EQ(opened_.front(), viewer() / c.written);
        EXPECT_EQ(read_file(viewer() / c.written), "%PDF " + c.written);
    }
    // A second opening under one name replaces the first copy.
    EXPECT_EQ(outcome_message(open_pdf_bytes("scan 3.pdf", base64::encode("again"))), "<ok>");
    EXPECT_EQ(read_file(viewer() / "scan 3.pdf"), "again");
    // Six cases leave five files, because the empty and the blank name both write "reception.pdf"
    // and the second opening of "scan 3.pdf" reused its file. A leftover temporary file would make
    // the count six or more.
    EXPECT_EQ(files_in(viewer()).size(), 5u);

    struct stat st {};
    // lstat doesn't follow links, so a link to a folder would fail the check for a directory.
    ASSERT_EQ(::lstat(viewer().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps the permission bits only. 0700 gives the owner full access and everyone else
    // none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Refusals open nothing.
    opened_.clear();
    EXPECT_EQ(outcome_message(open_pdf_bytes("a.pdf", "")), kPdfEmpty);
    EXPECT_EQ(outcome_message(open_pdf_bytes("a.pdf", "%%%")), kPdfUnreadableEncoding);
    EXPECT_EQ(outcome_message(open_pdf_bytes("a\x7f.pdf", "JVBERg==")), kPdfNameControl);
    EXPECT_EQ(
        outcome_message(open_pdf_bytes("a.pdf", base64::encode(std::string(kLimit + 1, 'x')))),
        kPdfTooLarge);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(ViewerTest, aLinkInPlaceOfTheFolderOrOfACopyIsNeverFollowed) {
    // A link planted under a copy's name is replaced, and what it pointed
    // at is left as it was.
    ASSERT_EQ(outcome_message(open_pdf_bytes("first.pdf", "JVBERg==")), "<ok>");
    const fs::path outside = sources_ / "outside.pdf";
    write_file(outside, "untouched");
    fs::create_symlink(outside, viewer() / "planted.pdf");
    ASSERT_EQ(outcome_message(open_pdf_bytes("planted.pdf", base64::encode("copy"))), "<ok>");
    EXPECT_EQ(read_file(outside), "untouched");
    EXPECT_FALSE(fs::is_symlink(viewer() / "planted.pdf"));
    EXPECT_EQ(read_file(viewer() / "planted.pdf"), "copy");

    // A viewer folder that is a link, or open to others, is refused.
    fs::remove_all(viewer());
    fs::create_directories(sources_ / "elsewhere");
    fs::create_directory_symlink(sources_ / "elsewhere", viewer());
    const std::string refused = outcome_message(open_pdf_bytes("a.pdf", "JVBERg=="));
    // A match at position 0 means the message starts with this prefix. What follows isn't pinned
    // down.
    EXPECT_EQ(refused.rfind("Dossier temporaire: ", 0), 0u) << refused;
    EXPECT_TRUE(files_in(sources_ / "elsewhere").empty());
    // Removes the link itself and leaves its target alone, which clears the path for a real
    // folder.
    fs::remove(viewer());
    fs::create_directory(viewer());
    // Sets the mode to 0750 outright, whatever the process's umask gave the new folder. The
    // command must refuse such a folder rather than use it.
    fs::permissions(viewer(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(outcome_message(open_pdf_bytes("a.pdf", "JVBERg==")).rfind("Dossier temporaire: ", 0),
              0u);
    // The two openings are first.pdf and planted.pdf. Neither refused folder led to a third.
    EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(ViewerTest, openOpensTheRecordsFileAndReportsTheOpenersFailure) {
    // Receipt 4 has neither name nor file here. Opening reports the missing file, where loading
    // would say that nothing is attached.
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_open(4)), kPdfFileMissing);
    EXPECT_EQ(save_receipt(4, "a.pdf", "%PDF"), "stored a.pdf");
    // The database is not consulted: the file alone decides.
    workspace_.exec("UPDATE inventory_receipts SET receipt_pdf = '' WHERE id = 4");
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_open(4)), "<ok>");
    ASSERT_EQ(opened_.size(), 1u);
    // The stored file itself is handed over, not a copy in the viewer folder.
    EXPECT_EQ(opened_.front(), receipt_file(4));

    // Takes the recorder's place for the rest of the test. Both ways of opening must pass its
    // error text on behind the same prefix.
    platform::ScopedFileOpener failing{
        [](const fs::path&) -> Status<> { return Failure{"no viewer for application/pdf"}; }};
    EXPECT_EQ(outcome_message(inventory_receipt_doc_pdf_open(4)),
              "Ouverture PDF: no viewer for application/pdf");
    EXPECT_EQ(outcome_message(open_pdf_bytes("a.pdf", "JVBERg==")),
              "Ouverture PDF: no viewer for application/pdf");
}

TEST(FileOpener, refusesAPathWithAControlCharacterBeforeStartingAnything) {
    // No replacement opener is installed here, so the real function is called and has to refuse
    // before it launches anything.
    EXPECT_FALSE(platform::open_with_default_application("/tmp/a\nb.pdf").ok());
    // The length 12 is given because the text holds a NUL after 6 characters: 6 + 1 + 5. Without
    // it the string would end at "/tmp/a", with no control character left to refuse.
    EXPECT_FALSE(platform::open_with_default_application(std::string("/tmp/a\0b.pdf", 12)).ok());
}

}  // namespace
}  // namespace tolvane::workspace

namespace tolvane::workspace {
namespace {

// The generated shop's receipts are what the receipt bodies read: every
// items text is read into its lines, the list finds the live ones, and a
// generated draft validates into stock.
TEST(GeneratedReceipts, readAsLinesListAndValidate) {
    shop::ShopSize size = shop::kSmallShop;
    // Raises the receipt count of the small shop to 60, so that the deleted receipt 40 is among
    // them and 59 remain.
    size.inventory_receipts = 60;
    tolvane::testing::ShopWorkspace ws(shop::ShopPlan{.seed = 3, .size = size});
    db::Connection& connection = ws.db();
    auto listed = inventory_receipts_list_page(connection, {}, 1, 100);
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    EXPECT_EQ(listed->total_count, 59);  // receipt 40 is deleted
    for (const InventoryReceiptRowDto& r : listed->items) {
        auto lines = receipt_lines_from_json(r.items_json);
        ASSERT_TRUE(lines.ok()) << r.numero << ": " << lines.error().message;
        // The number of lines cycles with the id: receipts 1, 2 and 3 have one, two and three
        // lines, and receipt 4 has one again.
        EXPECT_EQ(lines->size(), static_cast<std::size_t>(1 + (r.id - 1) % 3)) << r.numero;
    }
    // Receipt 4 (j = 3) is a draft of one new good: validating it makes
    // that good, with the line's quantity.
    const std::int64_t goods_before = ws.row_count("goods");
    auto validated = inventory_receipt_validate(connection, 4, std::nullopt);
    ASSERT_TRUE(validated.ok()) << validated.error().message;
    EXPECT_EQ(validated->status, "valide");
    EXPECT_EQ(ws.row_count("goods"), goods_before + 1);
    // The highest id is the good just made. With j = 3 the quantity is 1 + 3 % 3 = 1.
    EXPECT_EQ(ws.query_int("SELECT quantity FROM goods ORDER BY id DESC LIMIT 1"), 1 + 3 % 3);
}

}  // namespace
}  // namespace tolvane::workspace
