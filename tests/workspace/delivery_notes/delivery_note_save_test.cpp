// Delivery note saves and deletions on a real workspace at a fixed clock
// (2025-06-12, CET-1): the checks and the trimmed values, the numbering per
// year with its rollback, and the stock a note holds as one table of steps
// over two goods and a part, each step with its outcome, the stock and the
// goods' status words after it, and the note as stored.

#include "workspace/delivery_notes/delivery_note_save.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "support/scoped_time_zone.h"
#include "support/workspace_fixture.h"
#include "workspace/goods/stock_rules.h"

namespace tolvane::workspace {
namespace {

// The words are spelled out here for the places where a stored status has to be compared with
// fixed text instead of with what good_status_for_quantity returns.
constexpr std::string_view kStatusOut = "نفد";
constexpr std::string_view kStatusLow = "كمية منخفضة";
constexpr std::string_view kStatusAvailable = "متوفر";

// A creation ignores the number it is sent; an edit stores it.
DeliveryNoteRowDto note(std::string status, std::string items, std::int64_t id = 0,
                        std::int64_t row_version = 0, std::string numero = "BL-2025-001") {
    // The defaults describe a creation: id 0 and row version 0. The date lies in 2025, so the
    // first number given out is BL-2025-001, the same as the default numero, and the edits that
    // follow keep that number without naming it.
    DeliveryNoteRowDto n;
    n.id = id;
    n.numero = std::move(numero);
    n.client = "Karim";
    n.client_type = "particulier";
    n.date = "2025-03-04";
    n.total = 1000.0;
    n.status = std::move(status);
    n.items_json = std::move(items);
    n.row_version = row_version;
    return n;
}

// The quantity is spliced in as raw JSON text, not as a number, so a test decides exactly what the
// parser sees: 2.5, 0.4, or 1e300, which comes back in the refusal as 9223372036854775807, the
// largest 64-bit integer.
std::string line(std::string_view kind, int id, std::string_view quantity) {
    return R"({"description":"x","quantity":)" + std::string(quantity) +
           R"(,"unit":"U","unitPrice":10,"sourceKind":")" + std::string(kind) +
           R"(","sourceId":)" + std::to_string(id) + "}";
}

std::string lines(std::initializer_list<std::string> each) {
    std::string out = "[";
    // The size is above 1 once something follows the opening bracket, so the comma goes before
    // each element except the first; an empty list gives "[]".
    for (const std::string& l : each) out += (out.size() > 1 ? "," : "") + l;
    return out + "]";
}

// Each test starts from the same two goods and one part, and the SQL and expectations below name
// them and the first note by literal ids. A row added to SetUp ahead of these would shift the ids.
class DeliveryNoteSaveTest : public tolvane::testing::WorkspaceTest {
  protected:
    // In POSIX notation CET-1 is one hour ahead of UTC with no summer time, so a June timestamp
    // ends in +01:00, not +02:00.
    tolvane::testing::ScopedTimeZone zone_{"CET-1"};
    // sys_days counts from midnight UTC, so the pinned instant is 11:00 UTC, which the zone above
    // turns into 12:00 local time. The expected timestamps rely on both members.
    clock::ScopedClock pinned_{std::chrono::sys_days{std::chrono::year{2025} / 6 / 12} +
                               std::chrono::hours{11}};

    void SetUp() override {
        // Goods 1 (4 units) and 2 (5 units), part 1 (6 units).
        for (int quantity : {4, 5}) {
            // The status is derived from the quantity so that the seeded rows already agree with
            // stock_words; a literal word would have to be changed along with the quantities.
            workspace_.exec(
                "INSERT INTO goods (product_name, brand, model, category, quantity, status, date) "
                "VALUES ('Écran', 'Apple', 'A1', 'ملحقات', " +
                std::to_string(quantity) + ", '" + std::string(good_status_for_quantity(quantity)) +
                "', '2025-01-01')");
        }
        workspace_.exec("INSERT INTO parts (name, quantity) VALUES ('Batterie', 6)");
    }

    // "ok <numero> v<row version>" or the refusal's text.
    std::string save(const DeliveryNoteRowDto& n) {
        // Success and refusal become one string, so a step can state its outcome in a single
        // value. The number and version come from the returned note, not from a second query.
        auto saved = delivery_note_upsert({}, n);
        if (!saved) return saved.error().message;
        return "ok " + saved->numero + " v" + std::to_string(saved->row_version);
    }
    std::string remove(std::int64_t id) {
        // A deletion is given no row version, unlike an edit, so it has no staleness check to
        // state here.
        auto done = delivery_note_delete(workspace_.db(), id);
        return done ? "ok" : done.error().message;
    }
    std::string text(const std::string& sql) { return workspace_.query_text(sql); }
    std::int64_t integer(const std::string& sql) { return workspace_.query_int(sql); }
    void run(const std::string& sql) { workspace_.exec(sql); }

    // "good1 good2 part1 | status1 status2" as stored.
    std::string stock() {
        // The subqueries do not filter on deleted_at, so a good that was soft-deleted still shows
        // its quantity and status. That is how a step proves that a deleted good was left alone.
        return text(
            "SELECT (SELECT quantity FROM goods WHERE id = 1) || ' ' || "
            "(SELECT quantity FROM goods WHERE id = 2) || ' ' || "
            "(SELECT quantity FROM parts WHERE id = 1) || ' | ' || "
            "(SELECT status FROM goods WHERE id = 1) || ' ' || (SELECT status FROM goods WHERE id = 2)");
    }
    // "<status> flag<stock_applied> v<row version>[ deleted]" of note 1,
    // "none" without it.
    std::string note_one() {
        // Without this check the query below would find no row to read after a refused creation;
        // "none" makes that absence an expected value. Soft-deleted notes still count as present
        // and get the " deleted" suffix.
        if (workspace_.row_count("delivery_notes", "id = 1") == 0) return "none";
        return text(
            "SELECT status || ' flag' || stock_applied || ' v' || row_version || "
            "CASE WHEN deleted_at = '' THEN '' ELSE ' deleted' END FROM delivery_notes "
            "WHERE id = 1");
    }
};

// Expected counterpart of stock(), in the same layout. The status words follow
// good_status_for_quantity, so a step passes only if the stored word matches the stored quantity,
// while the thresholds themselves are not repeated here.
std::string stock_words(std::int64_t g1, std::int64_t g2, std::int64_t p1) {
    return std::to_string(g1) + " " + std::to_string(g2) + " " + std::to_string(p1) + " | " +
           std::string(good_status_for_quantity(g1)) + " " +
           std::string(good_status_for_quantity(g2));
}

// The steps share one workspace and one note, so each starts from what the previous one left.
// Inserting, removing or reordering a step changes the expected stock and row version of those
// after it.
TEST_F(DeliveryNoteSaveTest, theStockFollowsTheNoteThroughEveryStatus) {
    const std::string g1_2 = line("good", 1, "2");
    const std::string p1_half = line("part", 1, "2.5");
    const std::string g2_small = line("good", 2, "0.4");
    // Quantities are rounded to whole units, with a half going up: 2 takes 2, 2.5 takes 3 and 0.4
    // takes 0. Delivering this from a stock of 4, 5 and 6 leaves 2, 5 and 3.
    const std::string held = lines({g1_2, p1_half, g2_small});
    struct Step {
        const char* what;
        // Runs the step and returns its outcome text. It may first change goods by SQL to stand
        // for something that happened outside the note.
        std::function<std::string()> act;
        std::string outcome;
        std::string stock;
        std::string note;
    };
    // A refused step must repeat the stock and note of the step before it, row version included,
    // while each accepted edit adds one to the version. The first step shows why lines are taken
    // one after another: of 4 units the first line takes 2, so the second asks for 3 with 2 left,
    // and the refusal must also undo the first take.
    const std::vector<Step> steps = {
        {"two lines on one good beyond its stock: the first take is rolled back",
         [&] { return save(note("livre", lines({line("good", 1, "2"), line("good", 1, "3")}))); },
         "Stock insuffisant pour le produit (id 1) : 2 disponible(s), 3 demandé(s)",
         stock_words(4, 5, 6), "none"},
        {"delivered: 2 of good 1, 2.5 of the part takes 3, 0.4 of good 2 takes none",
         [&] { return save(note("livre", held)); }, "ok BL-2025-001 v0", stock_words(2, 5, 3),
         "livre flag1 v0"},
        {"a sale empties good 1; the unchanged edit still passes",
         [&] {
             // Direct SQL bypasses the code that keeps the status in line with the quantity, so
             // the statement sets both; otherwise the comparison with stock_words would fail.
             run("UPDATE goods SET quantity = 0, status = 'نفد' WHERE id = 1");
             // The note already holds 2 units of good 1, so saving the same lines needs nothing
             // more and passes at a stock of 0. A check against the bare stock would refuse it.
             return save(note("livre", held, 1, 0));
         },
         "ok BL-2025-001 v1", stock_words(0, 5, 3), "livre flag1 v1"},
        {"a stale row version changes nothing",
         [&] { return save(note("annulee", held, 1, 0)); },
         std::string(kDeliveryNoteEditedElsewhere), stock_words(0, 5, 3), "livre flag1 v1"},
        {"cancelled: the held units come back",
         [&] { return save(note("annulee", held, 1, 1)); }, "ok BL-2025-001 v2",
         stock_words(2, 5, 6), "annulee flag0 v2"},
        {"cancelled again: nothing to give back",
         [&] { return save(note("annulee", held, 1, 2)); }, "ok BL-2025-001 v3",
         stock_words(2, 5, 6), "annulee flag0 v3"},
        {"delivered again is checked afresh",
         [&] {
             // The cancelled note holds nothing any more, so its earlier delivery earns no credit:
             // 2 units are needed and 1 is there.
             run("UPDATE goods SET quantity = 1, status = 'كمية منخفضة' WHERE id = 1");
             return save(note(" livre ", held, 1, 3));
         },
         "Stock insuffisant pour le produit (id 1) : 1 disponible(s), 2 demandé(s)",
         stock_words(1, 5, 6), "annulee flag0 v3"},
        {"delivered again with the stock restocked",
         [&] {
             run("UPDATE goods SET quantity = 5, status = 'متوفر' WHERE id = 1");
             // The padded status must be trimmed before it is compared, or it would be refused as
             // invalid. From 5, 5 and 6 the lines take 2, 0 and 3, leaving 3, 5 and 3.
             return save(note(" livre ", held, 1, 3));
         },
         "ok BL-2025-001 v4", stock_words(3, 5, 3), "livre flag1 v4"},
        {"good 1 deleted since: the cancellation skips it",
         [&] {
             // Only deleted_at changes, so the quantity stays readable. The cancellation then
             // returns 3 units to the part and leaves good 1 at 3 instead of raising it to 5.
             run("UPDATE goods SET deleted_at = '2025-06-01T10:00:00+01:00' WHERE id = 1");
             return save(note("en_preparation", held, 1, 4));
         },
         "ok BL-2025-001 v5", stock_words(3, 5, 6), "en_preparation flag0 v5"},
        {"and delivering it again names it", [&] { return save(note("livre", held, 1, 5)); },
         "Produit introuvable (id 1)", stock_words(3, 5, 6), "en_preparation flag0 v5"},
        {"a part asked beyond its stock",
         [&] { return save(note("livre", lines({line("part", 1, "7")}), 1, 5)); },
         "Stock insuffisant pour la pièce (id 1) : 6 disponible(s), 7 demandé(s)",
         stock_words(3, 5, 6), "en_preparation flag0 v5"},
        {"a missing part", [&] { return save(note("livre", lines({line("part", 9, "1")}), 1, 5)); },
         "Pièce introuvable (id 9)", stock_words(3, 5, 6), "en_preparation flag0 v5"},
        {"a quantity beyond every stock",
         [&] { return save(note("livre", lines({line("good", 2, "1e300")}), 1, 5)); },
         "Stock insuffisant pour le produit (id 2) : 5 disponible(s), 9223372036854775807 "
         "demandé(s)",
         stock_words(3, 5, 6), "en_preparation flag0 v5"},
        {"lines that move nothing: Good, goods, no kind, no id, a quantity in a string",
         [&] {
             // The kind is matched exactly and the quantity must be a JSON number; other lines are
             // passed over without an error. The flag still becomes 1, because it records that the
             // delivery was applied, not that units moved.
             return save(note("livre",
                              R"([{"quantity":1,"sourceKind":"Good","sourceId":2},)"
                              R"({"quantity":1,"sourceKind":"goods","sourceId":2},)"
                              R"({"quantity":1,"sourceId":2},{"quantity":1,"sourceKind":"good"},)"
                              R"({"quantity":"3","sourceKind":"good","sourceId":2}])",
                              1, 5));
         },
         "ok BL-2025-001 v6", stock_words(3, 5, 6), "livre flag1 v6"},
        {"good 2 down to 2 (low), the part down to 0",
         [&] { return save(note("livre", lines({line("good", 2, "3"), line("part", 1, "6")}), 1, 6)); },
         "ok BL-2025-001 v7", stock_words(3, 2, 0), "livre flag1 v7"},
        {"{} as delivered is refused, the held units kept",
         [&] { return save(note("livre", "{}", 1, 7)); }, "items_json must be an array",
         stock_words(3, 2, 0), "livre flag1 v7"},
        {"an empty items text as delivered",
         [&] { return save(note("livre", "  ", 1, 7)); },
         "Invalid items_json: EOF while parsing a value at line 1 column 0", stock_words(3, 2, 0),
         "livre flag1 v7"},
        {"\"[]\" as delivered: the held units back, nothing taken, flag 1",
         [&] { return save(note("livre", "[]", 1, 7)); }, "ok BL-2025-001 v8",
         stock_words(3, 5, 6), "livre flag1 v8"},
        {"{} in preparation is stored", [&] { return save(note("en_preparation", "{}", 1, 8)); },
         "ok BL-2025-001 v9", stock_words(3, 5, 6), "en_preparation flag0 v9"},
        {"good 2 all out: 0 is out of stock",
         [&] { return save(note("livre", lines({line("good", 2, "5")}), 1, 9)); },
         "ok BL-2025-001 v10", stock_words(3, 0, 6), "livre flag1 v10"},
        {"a give-back beyond the 64-bit range is refused, nothing stored",
         [&] {
             // The note holds 5 units of good 2, and 9223372036854775805 + 5 exceeds the 64-bit
             // maximum of 9223372036854775807. The status is deliberately left at its old word,
             // which is why this step spells out its expected stock instead of calling
             // stock_words.
             run("UPDATE goods SET quantity = 9223372036854775805 WHERE id = 2");
             return save(note("annulee", "[]", 1, 10));
         },
         std::string(kStockQuantityOutOfRange),
         "3 9223372036854775805 6 | " + std::string(kStatusAvailable) + " " +
             std::string(kStatusOut),
         "livre flag1 v10"},
        {"the deletion gives back: 5 to a good at 0 is available",
         [&] {
             // Puts the good back in a range where the 5 held units fit. The deletion must then
             // raise it from 0 to 5, refresh its status and clear the flag, while the row version
             // stays at 10.
             run("UPDATE goods SET quantity = 0, status = 'نفد' WHERE id = 2");
             return remove(1);
         },
         "ok", stock_words(3, 5, 6), "livre flag0 v10 deleted"},
        {"a deleted note cannot be deleted again", [&] { return remove(1); },
         std::string(kDeliveryNoteNotFound), stock_words(3, 5, 6), "livre flag0 v10 deleted"},
        {"nor edited", [&] { return save(note("annulee", "[]", 1, 10)); },
         std::string(kDeliveryNoteNotFound), stock_words(3, 5, 6), "livre flag0 v10 deleted"},
    };
    // The action runs before the stock and note are read. EXPECT does not stop the loop, so one
    // failing step can make later ones fail too; the first failure reported is the one to look at.
    for (const Step& step : steps) {
        EXPECT_EQ(step.act(), step.outcome) << step.what;
        EXPECT_EQ(stock(), step.stock) << step.what;
        EXPECT_EQ(note_one(), step.note) << step.what;
    }
    // Only the creation took a number; the refused first creation gave its
    // number back with the rollback.
    EXPECT_EQ(integer("SELECT last_seq FROM document_counters WHERE doc_type = 'delivery_note' "
                      "AND year = 2025"),
              1);
    // The audit time equals the note's deleted_at below: 11:00 UTC written as local time with its
    // offset.
    EXPECT_EQ(text("SELECT action || ' ' || entity || ' ' || entity_id || ' ' || at FROM "
                   "audit_log"),
              "delete delivery_note 1 2025-06-12T12:00:00+01:00");
    EXPECT_EQ(text("SELECT deleted_at FROM delivery_notes WHERE id = 1"),
              "2025-06-12T12:00:00+01:00");
}

TEST_F(DeliveryNoteSaveTest, aNoteStoredDeliveredWithoutItsFlagGivesNothingBack) {
    // The insert gives the status livre but leaves out stock_applied, so the note looks delivered
    // without having taken anything.
    run("INSERT INTO delivery_notes (numero, client, date, total, status, items_json) VALUES "
        "('BL-2024-009', 'Karim', '2024-01-01', 10, 'livre', '" +
        lines({line("good", 1, "2")}) + "')");
    // The give-back depends on the stored flag and not on the old status. Going by the status
    // would add 2 units that were never taken and raise good 1 from 4 to 6.
    EXPECT_EQ(save(note("annulee", lines({line("good", 1, "2")}), 1, 0, "BL-2024-009")),
              "ok BL-2024-009 v1");
    EXPECT_EQ(stock(), stock_words(4, 5, 6));
    // The deletion follows the same rule, so the stock stays at 4, 5 and 6 here as well.
    EXPECT_EQ(remove(1), "ok");
    EXPECT_EQ(stock(), stock_words(4, 5, 6));
}

TEST_F(DeliveryNoteSaveTest, checksRunInOrderAndWriteNothing) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each one alters
        // a note that would otherwise be valid.
        void (*change)(DeliveryNoteRowDto&);
        const char* outcome;
    };
    // Cases with two faults fix the order of the checks: status, then client type, then total. NaN
    // and infinity have their own cases because neither is caught by a test for total <= 0. The
    // unknown id has valid values, so it gets as far as the lookup.
    const Case cases[] = {
        {"capital status", [](DeliveryNoteRowDto& n) { n.status = "Livre"; },
         "Invalid delivery note status"},
        {"empty status", [](DeliveryNoteRowDto& n) { n.status = " "; },
         "Invalid delivery note status"},
        {"status before client type",
         [](DeliveryNoteRowDto& n) {
             n.status = "x";
             n.client_type = "";
         },
         "Invalid delivery note status"},
        {"empty client type", [](DeliveryNoteRowDto& n) { n.client_type = ""; },
         "Invalid client type"},
        {"client type before total",
         [](DeliveryNoteRowDto& n) {
             n.client_type = "Entreprise";
             n.total = 0;
         },
         "Invalid client type"},
        {"zero total", [](DeliveryNoteRowDto& n) { n.total = 0; }, "Invalid total"},
        {"negative total", [](DeliveryNoteRowDto& n) { n.total = -1; }, "Invalid total"},
        {"nan total", [](DeliveryNoteRowDto& n) { n.total = std::nan(""); }, "Invalid total"},
        {"infinite total",
         [](DeliveryNoteRowDto& n) { n.total = std::numeric_limits<double>::infinity(); },
         "Invalid total"},
        {"unknown id", [](DeliveryNoteRowDto& n) { n.id = 42; }, "Delivery note not found"},
    };
    for (const Case& c : cases) {
        DeliveryNoteRowDto n = note("livre", lines({line("good", 1, "1")}));
        c.change(n);
        EXPECT_EQ(save(n), c.outcome) << c.what;
    }
    // The note would take a unit of good 1 if it were saved, so the unchanged stock, the empty
    // counters and the empty table together show that no refusal left anything behind.
    EXPECT_EQ(workspace_.row_count("delivery_notes"), 0);
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
    EXPECT_EQ(stock(), stock_words(4, 5, 6));
}

TEST_F(DeliveryNoteSaveTest, storesTrimmedTextsAndNumbersByTheYearOfItsDate) {
    DeliveryNoteRowDto n = note(" livre ", " [] ");
    // This number and the row version below are values a creation must ignore: the saved note gets
    // BL-2031-001 and version 0.
    n.numero = "BL-1999-999";
    n.row_version = 7;
    n.client = " Karim ";
    n.client_type = " entreprise ";
    n.phone = " 0550 ";
    n.address = " Oran ";
    n.nif = " N ";
    n.rc = " R ";
    n.ai = " A ";
    n.nis = " S ";
    // The padding matters for the numbering too: the year 2031 has to be read from the trimmed
    // date.
    n.date = " 2031-02-03 ";
    n.total = 0.01;
    n.notes = " n ";
    n.ref_document = " FAC-2031-001 ";
    n.driver_name = " Amine ";
    n.vehicle = " 16-123 ";
    auto saved = delivery_note_upsert({}, n);
    // ASSERT, not EXPECT, because the lines below dereference the result and must not run after a
    // refusal.
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved->numero, "BL-2031-001");
    EXPECT_EQ(saved->row_version, 0);
    EXPECT_EQ(saved->status, "livre");
    EXPECT_EQ(saved->items_json, "[]");
    EXPECT_EQ(saved->client + "|" + saved->client_type + "|" + saved->phone + "|" +
                  saved->address + "|" + saved->nif + "|" + saved->rc + "|" + saved->ai + "|" +
                  saved->nis + "|" + saved->date + "|" + saved->notes + "|" +
                  saved->ref_document + "|" + saved->driver_name + "|" + saved->vehicle,
              "Karim|entreprise|0550|Oran|N|R|A|S|2031-02-03|n|FAC-2031-001|Amine|16-123");
    EXPECT_EQ(saved->total, 0.01);
    // Each year has its own sequence, so the second 2031 date gives 002. The year 1999, an
    // unreadable year and an empty date fall back to the clock's year, 2025, and share its
    // sequence: 001, 002, 003.
    const std::pair<const char*, const char*> dates[] = {
        {"2031-12-31", "BL-2031-002"}, {"1999-01-01", "BL-2025-001"},
        {"20x1-01-01", "BL-2025-002"}, {"", "BL-2025-003"},
    };
    for (const auto& [date, numero] : dates) {
        DeliveryNoteRowDto next = note("en_preparation", "[]");
        next.date = date;
        EXPECT_EQ(save(next), std::string("ok ") + numero + " v0") << date;
    }
    // An edit keeps the number it is sent, trimmed.
    DeliveryNoteRowDto edit = note("annulee", "[]", 1, 0);
    // The edited note was created as BL-2031-001 and the edit carries a 2025 date, yet the sent
    // number is stored: an edit does not renumber.
    edit.numero = " BL-2031-777 ";
    EXPECT_EQ(save(edit), "ok BL-2031-777 v1");
}

// The insert itself succeeds and only reading the row back fails, which shows that the read-back
// belongs to the same transaction as the writes.
TEST_F(DeliveryNoteSaveTest, aReadBackThatFailsRollsTheWholeSaveBack) {
    // The stored row becomes unreadable the moment it is written.
    run("CREATE TRIGGER unreadable AFTER INSERT ON delivery_notes BEGIN "
        "UPDATE delivery_notes SET client = X'00' WHERE id = NEW.id; END");
    // The blob in client cannot be read as text, so the save returns the read error. The note is a
    // delivery of 2 units so that an incomplete rollback could also show in the stock.
    EXPECT_EQ(save(note("livre", lines({line("good", 1, "2")}))),
              "Invalid column type Blob at index: 2, name: client");
    EXPECT_EQ(workspace_.row_count("delivery_notes"), 0);
    EXPECT_EQ(workspace_.row_count("document_counters"), 0);
    EXPECT_EQ(stock(), stock_words(4, 5, 6));
}

}  // namespace
}  // namespace tolvane::workspace
