// A generator of test campaigns for whole runs: a TDC, DDT, MDT, RIO and optionally RIO2 file of a
// given size, deterministic for given arguments (fixed seed), written with large buffered writes.
//
// The campaign: S services sharing N tests; every test has one element with V checked variables
// whose kinds cycle through an integer (range check; the first one with a repeat marker and a list of
// expected values), a float (range check), an enumeration, a record (integer, float and enumeration
// fields) and an array of four integers; every execution calls the one stub of the MDT twice. The
// results hold E blocks per test. Verdicts are drawn, not computed: a check fails with the given
// share, and a failing value is written outside its expected range or next to its expected value.
// The RIO2 repeats the RIO with floats spelled with one more trailing zero (equal numbers) and, with
// the same share, integers that differ from the RIO's (a difference for a strict comparison).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace
{

struct campaign_size {
    std::uint64_t tests = 10;
    std::uint64_t services = 2;
    std::uint64_t variables = 5;
    std::uint64_t executions = 1;
    double failing_percent = 10.0;
    bool distinct_values = false;
    bool with_rio2 = false;
    std::string root;
};

const char *const usage_text = "usage: campaign_generator [-tests N] [-services S] [-variables V] [-executions E]"
                               " [-failing PERCENT] [-distinct] [-rio2] ROOT\n";

// The control key that the TDC, DDT, MDT and results carry alike.
constexpr std::string_view control_key = "KBENCH01";

// A line file written through one large buffer; every line is assembled first and written whole.
class line_file
{
public:
    line_file() = default;
    line_file(const line_file &) = delete;
    line_file &operator=(const line_file &) = delete;
    ~line_file() { close(); }

    /// Opens `name` for writing; false when it cannot be opened.
    [[nodiscard]] bool open(const std::string &name)
    {
        name_ = name;
        file_ = std::fopen(name.c_str(), "wb");
        if (file_ == nullptr)
            return false;
        buffer_.resize(1 << 20);
        std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
        return true;
    }
    /// Closes the file; false when a write or the close failed.
    bool close()
    {
        if (file_ == nullptr)
            return true;
        const bool good = std::ferror(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return good && closed;
    }
    [[nodiscard]] bool is_open() const { return file_ != nullptr; }
    [[nodiscard]] const std::string &name() const { return name_; }

    line_file &operator<<(std::string_view text)
    {
        line_.append(text);
        return *this;
    }
    line_file &operator<<(char c)
    {
        line_.push_back(c);
        return *this;
    }
    line_file &operator<<(std::uint64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line_.append(digits, end);
        return *this;
    }
    /// Ends the line under assembly and hands it to the buffer.
    void end_line()
    {
        line_.push_back('\n');
        if (file_ != nullptr)
            std::fwrite(line_.data(), 1, line_.size(), file_);
        line_.clear();
    }

private:
    std::FILE *file_ = nullptr;
    std::string name_;
    std::vector<char> buffer_;
    std::string line_;
};

// splitmix64: small, fast and the same on every platform, so a campaign is reproducible.
class random_source
{
public:
    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// A number in 0 .. bound - 1 (bound > 0).
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    /// True with the probability `percent` / 100.
    bool chance(double percent) { return static_cast<double>(next() >> 11) * 0x1.0p-53 * 100.0 < percent; }

private:
    std::uint64_t state_ = 20261218;
};

enum class variable_kind { integer, real, enumeration, record, array };

variable_kind kind_of(std::uint64_t variable) { return static_cast<variable_kind>(variable % 5); }

// DDT type numbers of the campaign.
constexpr std::uint64_t count_type = 1;
constexpr std::uint64_t level_type = 2;
constexpr std::uint64_t shade_type = 3;
constexpr std::uint64_t reading_type = 4;
constexpr std::uint64_t slot_type = 5;
constexpr std::uint64_t table_type = 6;

constexpr std::uint64_t shade_count = 4; // literals of the enumeration
constexpr std::uint64_t table_length = 4; // elements of the array
constexpr std::uint64_t calls_per_block = 2; // calls of the stub in each execution
constexpr std::uint64_t range_top = 999999999;

// The expected values of the first variable, one per iteration of its loop.
constexpr std::string_view looped_expected = "10 0_SEP 20 0_SEP 30";
constexpr std::uint64_t looped_values[] = { 10, 20, 30 };

std::uint64_t type_of(variable_kind kind)
{
    switch (kind) {
    case variable_kind::integer:
        return count_type;
    case variable_kind::real:
        return level_type;
    case variable_kind::enumeration:
        return shade_type;
    case variable_kind::record:
        return reading_type;
    case variable_kind::array:
        return table_type;
    }
    return count_type;
}

std::string_view kind_name(variable_kind kind)
{
    switch (kind) {
    case variable_kind::integer:
        return "Count";
    case variable_kind::real:
        return "Level";
    case variable_kind::enumeration:
        return "Shade";
    case variable_kind::record:
        return "Reading";
    case variable_kind::array:
        return "Table";
    }
    return "Count";
}

// Where a test's lines are in the TDC: the numbers the results refer to.
struct test_layout {
    std::uint64_t test_line = 0;
    std::uint64_t first_variable_line = 0; // the variables follow, one line each, but for the comment
    std::uint64_t next_service_line = 0; // the "O" line of the next service when this test ends one
};

// The line number of variable `variable` of a test: one comment line follows the first variable.
std::uint64_t variable_line(const test_layout &layout, std::uint64_t variable)
{
    return layout.first_variable_line + variable + (variable == 0 ? 0 : 1);
}

std::uint64_t service_of(const campaign_size &size, std::uint64_t test) { return test * size.services / size.tests; }

bool write_ddt(line_file &out)
{
    out << "* Types of a generated campaign: integers, a float, an enumeration, a record and an array.";
    out.end_line();
    out << "0_BEGIN";
    out.end_line();
    out << "0_ENCRYPTION_KEY " << control_key;
    out.end_line();
    out << "0_MAX_TYPE_NUMBER " << table_type;
    out.end_line();
    out << "0_MAX_VARIANT_NUMBER 0";
    out.end_line();
    out << "0_TYPE 1 Count 0_TERMINAL 0_INTEGER -2147483648 .. 2147483647 0_END";
    out.end_line();
    out << "0_TYPE 2 Level 0_TERMINAL 0_FLOAT digits 15 0_END";
    out.end_line();
    out << "0_TYPE 3 Shade 0_TERMINAL 0_ENUM 0 3 Red Green Blue Black 0_END";
    out.end_line();
    out << "0_TYPE 4 Reading 0_RECORD 1 Total 2 Level 3 Shade 0_END";
    out.end_line();
    out << "0_TYPE 5 Slot 0_TERMINAL 0_INTEGER 1 .. 4 0_END";
    out.end_line();
    out << "0_TYPE 6 Table 0_ARRAY 5 1 0_END";
    out.end_line();
    out << "0_END";
    out.end_line();
    return out.close();
}

bool write_mdt(line_file &out)
{
    out << "* Stub of a generated campaign: a sensor read with a slot and a level.";
    out.end_line();
    out << "E97 " << control_key;
    out.end_line();
    out << "E13 1 5";
    out.end_line();
    out << "M1 Sensor.Read";
    out.end_line();
    out << "V1 " << slot_type << " 0_NAME Channel";
    out.end_line();
    out << "V2 " << level_type << " 0_NAME Level";
    out.end_line();
    out << "M0";
    out.end_line();
    return out.close();
}

// Writes the TDC and returns where each test's lines are.
std::vector<test_layout> write_tdc(
    line_file &out, const campaign_size &size, std::string_view base, std::string_view command)
{
    std::vector<test_layout> layouts(size.tests);
    std::uint64_t line = 0;
    std::uint64_t position = 1; // script lines of the positions, growing with the TDC
    out << "* Test description of a generated campaign: " << size.tests << " tests in " << size.services
        << " services, " << size.variables << " checked variables per test.";
    out.end_line();
    out << "C0 " << command;
    out.end_line();
    out << "H0 2026-12-18 10:00:00";
    out.end_line();
    const std::string_view header[] = { "E0 Generated campaign", "E1 builder", "E2 1.0", "E3 unit", "E4 campaign.adb",
        "E5 1.0", "E6 campaign_test", "E7 native", "E8 8.0.1", "E9 ADA 95", "E10 1.0" };
    for (const std::string_view text : header) {
        out << text;
        out.end_line();
    }
    out << "E97 " << control_key;
    out.end_line();
    out << "E99 " << base << ".ddt";
    out.end_line();
    out << "E98 " << base << ".mdt";
    out.end_line();
    std::uint64_t service = size.services; // none yet
    for (std::uint64_t test = 0; test < size.tests; ++test) {
        if (service_of(size, test) != service) {
            service = service_of(size, test);
            out << "E17 1 " << position++;
            out.end_line();
            if (test > 0)
                layouts[test - 1].next_service_line = line + 1;
            out << 'O' << ++line << " Service_" << service + 1;
            out.end_line();
            out << 'S' << ++line << " Generated service " << service + 1;
            out.end_line();
        }
        test_layout &layout = layouts[test];
        out << "E16 1 " << position++;
        out.end_line();
        layout.test_line = ++line;
        out << 'T' << line << " Test_" << test + 1;
        out.end_line();
        out << 'F' << ++line << (test % 2 == 0 ? " nominal" : " robustness");
        out.end_line();
        out << "E14 1 " << position++;
        out.end_line();
        out << 'B' << ++line << " element";
        out.end_line();
        // The first variable takes its expected value from a list, one per iteration of loop 1.
        out << 'R' << ++line << " 0_INIT 1 0_NO 0_EV 1 2";
        out.end_line();
        layout.first_variable_line = line + 1;
        for (std::uint64_t variable = 0; variable < size.variables; ++variable) {
            const variable_kind kind = kind_of(variable);
            out << 'V' << ++line << " 0 0 " << type_of(kind) << " 0_LINE 1 " << position++ << " 0_NAME T" << test + 1
                << '.' << kind_name(kind) << '_' << variable + 1 << " 0_INIT ";
            switch (kind) {
            case variable_kind::integer:
                if (variable == 0)
                    out << "0 0_EV " << looped_expected;
                else
                    out << "0 0_MIN 0 0_MAX " << range_top;
                break;
            case variable_kind::real:
                out << "0.0 0_MIN 0.0 0_MAX 1.0E9";
                break;
            case variable_kind::enumeration:
                out << "0 0_EV 1";
                break;
            case variable_kind::record:
                out << "(0, 0.0, 0) 0_EV (1, 2.5, 2)";
                break;
            case variable_kind::array:
                out << "(others => 0) 0_EV (1, 2, 3, 4)";
                break;
            }
            out.end_line();
            if (variable == 0) {
                out << 'C' << ++line << " checked after the first call";
                out.end_line();
            }
        }
    }
    return layouts;
}

// The values of one campaign: a small pool, or a counter that never repeats.
class value_source
{
public:
    value_source(random_source &random, bool distinct)
        : random_(random)
        , distinct_(distinct)
    {
    }

    std::uint64_t integer()
    {
        static constexpr std::uint64_t pool[] = { 1, 7, 12, 42, 100, 256, 999, 4096 };
        if (distinct_)
            return ++counter_;
        return pool[random_.below(std::size(pool))];
    }

private:
    random_source &random_;
    bool distinct_;
    std::uint64_t counter_ = 0;
};

// The two results files written side by side: what both get, and what only one of them gets.
class results_pair
{
public:
    results_pair(line_file &rio, line_file &ri2)
        : rio_(rio)
        , ri2_(ri2)
    {
    }

    results_pair &operator<<(std::string_view text)
    {
        rio_ << text;
        ri2_ << text;
        return *this;
    }
    results_pair &operator<<(char c)
    {
        rio_ << c;
        ri2_ << c;
        return *this;
    }
    results_pair &operator<<(std::uint64_t value)
    {
        rio_ << value;
        ri2_ << value;
        return *this;
    }
    void end_line()
    {
        rio_.end_line();
        ri2_.end_line();
    }
    line_file &rio() { return rio_; }
    line_file &ri2() { return ri2_; }

private:
    line_file &rio_;
    line_file &ri2_;
};

class results_writer
{
public:
    results_writer(results_pair &out, const campaign_size &size)
        : out_(out)
        , size_(size)
        , values_(random_, size.distinct_values)
    {
    }

    void header()
    {
        out_.rio() << "* Results of the first execution of a generated campaign.";
        out_.rio().end_line();
        out_.ri2() << "* Results of the second execution of a generated campaign.";
        out_.ri2().end_line();
        out_ << "H0 2026-12-18 10:05:00";
        out_.end_line();
        out_ << "E97 " << control_key;
        out_.end_line();
        out_ << "C0 run on the native target";
        out_.end_line();
    }

    void block(const test_layout &layout, std::uint64_t execution, bool last_of_test)
    {
        const std::uint64_t iteration = execution % 3;
        out_ << 'R' << layout.test_line << " 1 " << iteration + 1;
        out_.end_line();
        out_ << 'T' << layout.test_line;
        out_.end_line();
        for (std::uint64_t variable = 0; variable < size_.variables; ++variable)
            checked_variable(layout, variable, iteration);
        stub_calls();
        out_ << "D0 " << 10 + random_.below(90) << '.' << random_.below(10);
        out_.end_line();
        if (last_of_test && layout.next_service_line != 0) {
            out_ << 'O' << layout.next_service_line << " service ends";
            out_.end_line();
        }
    }

    void end()
    {
        out_ << "E00";
        out_.end_line();
    }

private:
    void checked_variable(const test_layout &layout, std::uint64_t variable, std::uint64_t iteration)
    {
        const std::uint64_t line = variable_line(layout, variable);
        switch (kind_of(variable)) {
        case variable_kind::integer:
            if (variable == 0) {
                out_ << 'N' << line << " 0";
                out_.end_line();
                const bool fails = failing();
                integer_line(line, "", looped_values[iteration] + (fails ? 1 : 0), fails, "");
                out_ << 'C' << line << " obtained after the first call";
                out_.end_line();
            } else {
                const bool fails = failing();
                integer_line(line, "", values_.integer(), fails, fails ? "" : " MI=0 MA=999999999");
            }
            break;
        case variable_kind::real:
            float_line(line, "", " MI=0.0 MA=1.0E9");
            break;
        case variable_kind::enumeration:
            shade_line(line, "");
            break;
        case variable_kind::record: {
            // Drawn one after the other, in this order, so that every compiler writes the same files.
            const bool field_fails = failing();
            const auto value = values_.integer();
            integer_line(line, "|1", value, field_fails, "");
            float_line(line, "|2", "");
            shade_line(line, "|3");
            break;
        }
        case variable_kind::array:
            if (failing()) {
                out_ << 'A' << line << " BAD RA=F";
                out_.end_line();
                // Drawn one after the other, in this order, so that every compiler writes the same files.
                const auto value = values_.integer();
                const std::string element = "|" + std::to_string(1 + random_.below(table_length));
                integer_line(line, element, value, true, "");
            } else {
                out_ << 'A' << line << " OK RA=T";
                out_.end_line();
            }
            break;
        }
    }

    // A failing integer is written negative, outside every expected range of the campaign. A passing one
    // differs in the RIO2, with the failing share, so that a strict comparison finds a difference.
    void integer_line(
        std::uint64_t line, std::string_view path, std::uint64_t value, bool fails, std::string_view bounds)
    {
        const bool differs = !fails && failing();
        out_ << 'V' << line << path << ' ';
        if (fails)
            out_ << '-';
        out_.rio() << value;
        out_.ri2() << value + (differs ? 1 : 0);
        out_ << (fails ? " RA=F" : " RA=T") << bounds;
        out_.end_line();
    }

    // Floats differ only in their spelling between the two files: the RIO2 adds a trailing zero.
    void float_line(std::uint64_t line, std::string_view path, std::string_view bounds)
    {
        const bool fails = failing();
        out_ << 'V' << line << path << ' ';
        if (fails)
            out_ << '-';
        out_ << values_.integer() << '.' << random_.below(10) * 10 + 5;
        out_.ri2() << '0';
        out_ << (fails ? " RA=F" : " RA=T") << (fails ? "" : bounds);
        out_.end_line();
    }

    void shade_line(std::uint64_t line, std::string_view path)
    {
        const bool fails = failing();
        // The expected literal is Green (1); a failing value is any other one.
        const std::uint64_t value = fails ? (2 + random_.below(shade_count - 1)) % shade_count : 1;
        out_ << 'V' << line << path << ' ' << value << (fails ? " RA=F" : " RA=T");
        out_.end_line();
    }

    void stub_calls()
    {
        const bool count_fails = failing();
        out_ << "M1 0";
        out_.end_line();
        out_ << "V0 " << calls_per_block + (count_fails ? 1 : 0) << (count_fails ? " RA=F" : " RA=T");
        out_.end_line();
        for (std::uint64_t call = 1; call <= calls_per_block; ++call) {
            out_ << "M1 " << call;
            out_.end_line();
            const bool slot_fails = failing();
            out_ << "V1 " << 1 + random_.below(table_length) << (slot_fails ? " RA=F" : " RA=T");
            out_.end_line();
            float_line(2, "", "");
        }
        out_ << "M0";
        out_.end_line();
    }

    bool failing() { return random_.chance(size_.failing_percent); }

    results_pair &out_;
    const campaign_size &size_;
    random_source random_;
    value_source values_;
};

// Reads a count argument; false when it is not a whole number within 1 .. limit.
bool read_count(std::string_view text, std::uint64_t limit, std::uint64_t &count)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count >= 1 && count <= limit;
}

bool read_arguments(int argc, char **argv, campaign_size &size)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const auto value = [&]() -> std::string_view { return i + 1 < argc ? argv[++i] : std::string_view(); };
        constexpr std::uint64_t limit = 100000000;
        if (word == "-tests") {
            if (!read_count(value(), limit, size.tests))
                return false;
        } else if (word == "-services") {
            if (!read_count(value(), limit, size.services))
                return false;
        } else if (word == "-variables") {
            if (!read_count(value(), 10000, size.variables))
                return false;
        } else if (word == "-executions") {
            if (!read_count(value(), limit, size.executions))
                return false;
        } else if (word == "-failing") {
            const std::string text(value());
            char *end = nullptr;
            size.failing_percent = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(size.failing_percent >= 0.0 && size.failing_percent <= 100.0))
                return false;
        } else if (word == "-distinct") {
            size.distinct_values = true;
        } else if (word == "-rio2") {
            size.with_rio2 = true;
        } else if (!word.empty() && word[0] != '-' && size.root.empty()) {
            size.root = word;
        } else {
            return false;
        }
    }
    return !size.root.empty() && size.services <= size.tests;
}

// The arguments as the TDC's command line records them: the sizes and the root's base name, so that
// the files do not depend on where they were written.
std::string command_text(const campaign_size &size, std::string_view base)
{
    char percent[32];
    std::snprintf(percent, sizeof percent, "%g", size.failing_percent);
    std::string text = "campaign_generator -tests " + std::to_string(size.tests) + " -services "
        + std::to_string(size.services) + " -variables " + std::to_string(size.variables) + " -executions "
        + std::to_string(size.executions) + " -failing " + percent;
    if (size.distinct_values)
        text += " -distinct";
    if (size.with_rio2)
        text += " -rio2";
    return text.append(" ").append(base);
}

} // namespace

int main(int argc, char **argv)
{
    campaign_size size;
    if (!read_arguments(argc, argv, size)) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    // The TDC names its DDT and MDT files without a directory: the run is made in the root's directory.
    const std::size_t slash = size.root.find_last_of('/');
    const std::string base = slash == std::string::npos ? size.root : size.root.substr(slash + 1);

    line_file tdc, ddt, mdt, rio, ri2;
    for (auto [file, suffix] : { std::pair { &tdc, ".tdc" }, { &ddt, ".ddt" }, { &mdt, ".mdt" }, { &rio, ".rio" } }) {
        if (!file->open(size.root + suffix)) {
            std::fprintf(stderr, "campaign_generator: cannot write %s%s\n", size.root.c_str(), suffix);
            return 1;
        }
    }
    if (size.with_rio2 && !ri2.open(size.root + ".ri2")) {
        std::fprintf(stderr, "campaign_generator: cannot write %s.ri2\n", size.root.c_str());
        return 1;
    }

    bool written = write_ddt(ddt) && write_mdt(mdt);
    const std::vector<test_layout> layouts = write_tdc(tdc, size, base, command_text(size, base));
    written = tdc.close() && written;

    // Without RIO2 the second file has no handle and drops its lines, so that the RIO is the same
    // with and without it.
    results_pair results(rio, ri2);
    results_writer writer(results, size);
    writer.header();
    for (std::uint64_t test = 0; test < size.tests; ++test) {
        for (std::uint64_t execution = 0; execution < size.executions; ++execution)
            writer.block(layouts[test], execution, execution + 1 == size.executions);
    }
    writer.end();
    written = rio.close() && written;
    written = ri2.close() && written;
    if (!written) {
        std::fprintf(stderr, "campaign_generator: writing %s failed\n", size.root.c_str());
        return 1;
    }
    return 0;
}
