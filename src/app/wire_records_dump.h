#pragma once

// The wire descriptions of the joined command table as JSON, for the front
// end's check of its own records (frontend/src/commands/wireRecords.json is
// the checked-in copy): what each command takes and replies with, and every
// record met there with its keys in order, each key's kind, whether the
// back end reads it (required or defaulted) and whether it writes it
// (app/wire_description.h says where the keys come from).
//
//   {"commands": [
//     {"name":"good_get","args":{"id":"integer"},"reply":"record<GoodsItemDto>"},
//     ...],
//    "records": [
//     {"name":"GoodsItemDto","taken":true,"replied":true,"keys":[
//       {"key":"id","kind":"integer","read":"required","write":"always"},
//       ...]},
//     ...]}
//
// A record is taken when some command's arguments hold it (the front end
// sends it) and replied when some command's reply does (the front end
// receives it). Records are in the byte order of their names; one command
// and one key
// per line, so that a change shows as the lines of what changed.

#include <string>

#include "app/dispatcher.h"
#include "common/result.h"

namespace tolvane::app {

// Fails, naming each fault, when a record's writer and its description
// disagree or a record written by its own `to_json` has no description.
Result<std::string> wire_records_json(const CommandTable& table);

}  // namespace tolvane::app
