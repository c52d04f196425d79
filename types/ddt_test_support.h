// Test helpers for the DDT loader: a DDT text in a scratch file, scanned into tokens or loaded.
#pragma once

#include "files/giofic.h"
#include "types/ddt.h"
#include "types/ddt_scanner.h"

#include "support/scratch_dir.h"

#include <string>
#include <string_view>
#include <vector>

/// A file in a scratch directory holding exactly `contents`, removed again by the destructor. Made
/// before a death test, it is there for the child and cleaned up by the parent.
class ddt_scratch_file
{
public:
    explicit ddt_scratch_file(std::string_view contents)
        : path_((directory_.work() / "types.ddt").string())
    {
        directory_.write("types.ddt", std::string(contents));
    }
    ddt_scratch_file(const ddt_scratch_file &) = delete;
    ddt_scratch_file &operator=(const ddt_scratch_file &) = delete;

    const std::string &path() const { return path_; }
    symbol name() const { return intern(path_); }

private:
    scratch_dir directory_;
    std::string path_;
};

/// Loads the DDT text `text` whose header must carry `tdc_key`; returns the expected results key
/// afterwards: the trailer's signature, or `results_key` unchanged when there is no trailer.
inline symbol load_ddt_text(std::string_view text, symbol tdc_key, symbol results_key = nullptr)
{
    const ddt_scratch_file file(text);
    load_ddt(file.name(), tdc_key, results_key);
    return results_key;
}

/// One token as the scanner hands it out, with the line counter after it.
struct ddt_scanned_token {
    std::string kind; ///< ddt_token_name of the kind
    std::string text;
    int line;
};

/// Every token of the file `path` up to the end of the input.
inline std::vector<ddt_scanned_token> scan_ddt_file(const std::string &path)
{
    text_file *input = open_read_checked(path);
    ddt_scanner_start(input);
    std::vector<ddt_scanned_token> tokens;
    symbol value = nullptr;
    while (const int kind = ddt_next_token(&value))
        tokens.push_back({ ddt_token_name(kind), symbol_text(value), ddt_line_number() });
    close_file(path, input, false);
    return tokens;
}

/// Every token of `text` up to the end of the input.
inline std::vector<ddt_scanned_token> scan_ddt_text(std::string_view text)
{
    const ddt_scratch_file file(text);
    return scan_ddt_file(file.path());
}
