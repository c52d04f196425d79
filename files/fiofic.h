// Numbered input channels with one line of look-ahead, continuation joining and record filtering.
#pragma once

#include <string>

struct text_file;

/// Channels of the run: 0 TDC, 1 RIO, 2 RIO2, 7 report file, 8 MDT.
constexpr int channel_count = 9;
constexpr int TDC_CHANNEL = 0;
constexpr int RIO_CHANNEL = 1;
constexpr int RIO2_CHANNEL = 2;
constexpr int REPORT_CHANNEL = 7;
constexpr int MDT_CHANNEL = 8;

/// Longest physical line; a longer one is delivered in pieces of this length.
constexpr size_t physical_line_max = 24575;

/// Opens the channel: for channels 0, 1 and 2 the file is `root` plus the channel's suffix, for the
/// others `root` is the whole name. Channels 0 and 8 end the run with IMPOUVFIC when the file cannot
/// be opened; the others return 0 silently. Clears the look-ahead first; an already open channel is
/// left open and gives 0.
int open_channel(const std::string &root, int channel);

/// Reading: a read error ends the file. On channels 0 and 8 it is the fatal IMPOUVFIC with the file
/// name; on the others the error IMPOUVFIC with the name, reported once, and the file reads as ended.

/// Delivers the next logical line (a line and its "&" continuations joined) into `out`: 1, or 0 at
/// the end of the file with `out` empty. A joined line has no length bound: it grows as needed.
[[nodiscard]] int next_line(int channel, std::string &out);

/// First character of the next physical line (read into the look-ahead if needed), or 0 at the end of
/// the file or for an empty line.
char peek_char(int channel);

/// The look-ahead line as read so far (the next physical line), or null when none has been read into
/// the look-ahead or the channel does not exist. Does not read.
[[nodiscard]] const std::string *look_ahead_line(int channel);

/// Appends `text` and a newline to the channel's file; nothing when the channel has no file.
void write_channel_line(int channel, const std::string &text);

/// Clears the look-ahead; when the channel was opened here, closes its file (and removes it with
/// `remove`). A channel whose file was installed from outside keeps it.
void close_channel(int channel, bool remove);

/// Enters a file opened elsewhere as the channel's file (the report writer does so for channel 7).
void install_channel_file(int channel, const std::string &name, text_file *file);

/// The channel's file name, empty when it has none.
const std::string &channel_file_name(int channel);

/// Closes channels 0 to 7, skipping those that are not open; the fatal and system reports call it.
void close_channels_for_exit();
