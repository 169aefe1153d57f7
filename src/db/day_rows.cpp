#include "db/day_rows.h"

namespace tolvane::db {

DayRangeEnd::DayRangeEnd(std::string_view last_day) {
    // At most ten bytes, never more than the ten characters of the day that
    // a date is set against, and none from the first blank or control byte.
    std::string_view kept = last_day.substr(0, 10);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (static_cast<unsigned char>(kept[i]) <= 0x20) {
            kept = kept.substr(0, i);
            break;
        }
    }
    text_ = kept;
    while (!text_.empty() && static_cast<unsigned char>(text_.back()) == 0xFF) text_.pop_back();
    if (text_.empty()) {
        above_every_text_ = true;
        return;
    }
    text_.back() = static_cast<char>(static_cast<unsigned char>(text_.back()) + 1);
}

SqlValue DayRangeEnd::value() const {
    if (above_every_text_) return std::span<const std::uint8_t>{};
    return std::string_view(text_);
}

std::string sql_day_prefix(std::string_view text) { return std::string(sql_day_prefix_view(text)); }

std::string_view sql_day_prefix_view(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    text = text.substr(begin, end - begin);
    std::size_t i = 0;
    for (int characters = 0; characters < 10 && i < text.size() && text[i] != '\0'; ++characters) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0xC0) continue;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

}  // namespace tolvane::db
