#pragma once

// The values that invoice and proforma saves check and normalise alike:
// the client type, the total, the payment mode, the rates and the stamp.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::workspace {

// `text` trimmed of Unicode white space at both ends.
std::string trimmed_text(std::string_view text);

// "particulier" or "entreprise", exactly.
bool is_document_client_type(std::string_view client_type);

// A declared total is finite and above 0.
bool document_total_valid(double total);

// A payment mode as stored: trimmed, one of "aucun", "cheque", "especes",
// "a_terme", "virement", "versement" (case counts), any other text
// "especes".
std::string document_payment_mode(std::string_view mode);

// A rate held to 0..100 (a value that is not a number counts as 0).
double document_rate(double percent);

// A stamp amount below 0, or not a number, is 0; an infinite one is
// "Invalid timbre amount".
Result<double, CommandError> document_stamp(double amount);

}  // namespace tolvane::workspace
