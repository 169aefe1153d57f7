#pragma once

// The customer debt that mirrors a repair's unpaid balance: one live row of
// `debts` per repair whose price its live payments do not cover by more
// than 0.5 DZD, linked by `source_repair_id`. The repairs area reads the
// repair and its payments from its own tables and hands them to
// `repair_debt_mirror` after each of its writes (see
// `workspace/repairs/repair_debt.h`); this area writes only `debts` and its
// backfill marker in `app_meta`.
//
// Every operation works on the caller's connection and begins no
// transaction, so inside a repair command's transaction the debt commits or
// rolls back with the repair. Failures are the database's own texts.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The `app_meta` key whose value "pending" asks for the one-off backfill.
inline constexpr std::string_view kRepairDebtBackfillKey = "repair_debt_backfill_v1";

// A live repair that is not cancelled, as the mirror needs it: its texts as
// stored, and the sum of its live payments. The view holds the same
// figures over texts that someone else owns (a statement's row), for a
// pass over many repairs that copies the texts of none of them.
struct RepairDebtSourceView {
    std::string_view client;
    std::string_view phone;
    std::string_view device;
    std::string_view issue;
    std::string_view price;
    std::string_view date;
    std::int64_t estimated_days = 0;
    double paid = 0.0;
};

struct RepairDebtSource {
    std::string client;
    std::string phone;
    std::string device;
    std::string issue;
    std::string price;
    std::string date;
    std::int64_t estimated_days = 0;
    double paid = 0.0;

    RepairDebtSourceView view() const {
        return {client, phone, device, issue, price, date, estimated_days, paid};
    }
};

// Whether a repair of this stored price and this sum of live payments
// carries a debt: a price above zero whose balance exceeds 0.5 DZD. A
// repair that carries none asks for the same as no repair handed over.
bool repair_debt_owed(std::string_view price, double paid);

// Brings the debt of repair `repair_id` in line with the repair handed
// over: soft-deletes every live debt of the repair when there is none (the
// repair is missing, deleted or cancelled), its price is empty or zero, or
// its balance is settled; else creates the debt when none is live, or
// rewrites the live one in place. A debt already in line is not written
// again (no statement changes it), and a repair without a live debt that
// owes nothing writes nothing. The due date is the repair's date plus
// its estimated days (30 when below 1), stopping at 9999-12-31; today when
// the repair's date cannot be read.
Status<CommandError> repair_debt_mirror(db::Connection& connection, std::int64_t repair_id,
                                        const std::optional<RepairDebtSource>& repair);

// `repair_debt_mirror` for many repairs at once. The live repair debts are
// read in one statement first (`repair_debts_stored_read`, which also
// takes the day the new due dates fall back on); `repair_debt_needs_write`
// then tells, by the mirror's own rule, whether a repair asks for a change
// (a debt to create, to rewrite because one of its stored columns differs,
// or to withdraw), so that a pass over repairs whose debts are already in
// line keeps none of them and writes nothing. `repair_debts_mirror_all`
// brings the repairs handed over in line, each in the order given, against
// the debts as read; it stops at the first failed write, the repairs before
// it keeping theirs. A repair in line handed over anyway is not written.
struct RepairDebtMirrorRequest {
    std::int64_t repair_id = 0;
    std::optional<RepairDebtSource> repair;
};

class RepairDebtsStored {
  public:
    RepairDebtsStored();
    RepairDebtsStored(RepairDebtsStored&&) noexcept;
    RepairDebtsStored& operator=(RepairDebtsStored&&) noexcept;
    ~RepairDebtsStored();

    struct Held;

  private:
    std::unique_ptr<Held> held_;
    friend Result<RepairDebtsStored, CommandError> repair_debts_stored_read(db::Connection&);
    friend bool repair_debt_needs_write(const RepairDebtsStored&, std::int64_t,
                                        const RepairDebtSourceView*);
    friend Status<CommandError> repair_debts_mirror_all(db::Connection&, const RepairDebtsStored&,
                                                        std::span<const RepairDebtMirrorRequest>);
};

Result<RepairDebtsStored, CommandError> repair_debts_stored_read(db::Connection& connection);
// `repair` is null for a repair handed over as none (missing, deleted or
// cancelled).
bool repair_debt_needs_write(const RepairDebtsStored& stored, std::int64_t repair_id,
                             const RepairDebtSourceView* repair);
Status<CommandError> repair_debts_mirror_all(db::Connection& connection,
                                             const RepairDebtsStored& stored,
                                             std::span<const RepairDebtMirrorRequest> repairs);

// Stamps every live debt of the repair deleted (none is success).
Status<CommandError> repair_debts_soft_delete(db::Connection& connection, std::int64_t repair_id);

// The statements that find a repair's live debt (the lowest id) and
// withdraw all of them, as the planner sees them: both are served by the
// partial index idx_debts_source_repair.
std::string_view repair_debt_lookup_sql();
std::string_view repair_debts_soft_delete_sql();

// Whether the backfill marker holds exactly "pending".
Result<bool, CommandError> repair_debt_backfill_pending(db::Connection& connection);

// Sets the backfill marker to "done".
Status<CommandError> repair_debt_backfill_done(db::Connection& connection);

// The due date of a repair debt as "%Y-%m-%d": the first ten characters of
// the trimmed `repair_date` read as "%Y-%m-%d" plus `estimated_days` (30
// when below 1), held at 9999-12-31; `today` when they are not such a date.
std::string repair_debt_due_date(std::string_view repair_date, std::int64_t estimated_days,
                                 std::string_view today);

}  // namespace tolvane::workspace
