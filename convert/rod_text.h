// Report texts as Unicode: UTF-8 where the bytes are valid UTF-8, Latin-1 otherwise, and nothing an XML or HTML page
// cannot hold.
#pragma once

#include <QString>

#include <string_view>

/// The text of `bytes`: decoded as UTF-8 when they are valid UTF-8, else as Latin-1 (the report copies
/// input bytes as they are and writes the micro sign as the single byte 0xB5). Control characters other
/// than tab, line feed and carriage return, which XML 1.0 cannot hold even escaped, become U+FFFD.
[[nodiscard]] QString rod_text(std::string_view bytes);

/// `text` with "&", "<", ">", '"' and "'" written as character references, for HTML text and attributes.
[[nodiscard]] QString html_escaped(const QString &text);

/// The seconds of a duration in `unit` ("ms", the micro sign followed by "s" in either encoding, "ns");
/// false for a unit that is not a time ("cycles", "tops", "???").
[[nodiscard]] bool duration_seconds(double value, std::string_view unit, double &seconds);
