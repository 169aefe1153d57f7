/*
 * Checks and repairs the single values that normalise_document applies to a document before it is
 * stored. The word checks compare the text exactly as given, so the caller trims first. An unknown
 * payment mode or an out-of-range rate is replaced silently, while an infinite stamp is refused.
 */
#include "workspace/invoices/document_values.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/text.h"
#include "workspace/invoices/invoice_records.h"

namespace tolvane::workspace {

namespace {

constexpr std::array<std::string_view, 6> kPaymentModes{"aucun",   "cheque",   "especes",
                                                        "a_terme", "virement", "versement"};

}  // namespace

std::string trimmed_text(std::string_view text) { return std::string(trim_white_space(text)); }

bool is_document_status(std::string_view status) {
    return status == kDocumentPending || status == kDocumentPaid || status == kDocumentCancelled;
}

bool is_document_client_type(std::string_view client_type) {
    return client_type == kClientPerson || client_type == kClientCompany;
}

bool document_total_valid(double total) { return std::isfinite(total) && total > 0.0; }

std::string document_payment_mode(std::string_view mode) {
    const std::string_view word = trim_white_space(mode);
    if (std::find(kPaymentModes.begin(), kPaymentModes.end(), word) != kPaymentModes.end()) {
        return std::string(word);
    }
    return std::string(kDefaultPaymentMode);
}

double document_rate(double percent) {
    // std::clamp would hand NaN back, since its comparisons are false. Otherwise 120 gives 100 and
    // -5 gives 0.
    if (std::isnan(percent)) return 0.0;
    return std::clamp(percent, 0.0, 100.0);
}

Result<double, CommandError> document_stamp(double amount) {
    // Minus infinity becomes 0 here, so only plus infinity reaches the refusal.
    const double held = std::isnan(amount) ? 0.0 : std::max(amount, 0.0);
    if (!std::isfinite(held)) return refusal(kInvalidTimbreAmount);
    return held;
}

}  // namespace tolvane::workspace
