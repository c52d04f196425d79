// Test helpers for the report images: capturing the report lines and starting each test from a clean
// image, driver state and table state.
#pragma once

#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "writer/image.h"
#include "writer/line_writer.h"

#include <string>
#include <string_view>
#include <vector>

/// Replaces the hooks of the line writer with ones that keep every finished line in `lines()`, as the
/// report file would hold them; the previous hooks come back when it ends. One at a time.
class captured_report
{
public:
    captured_report()
        : saved_init(f_init)
        , saved_append(f_append)
        , saved_flush(f_flush)
        , saved_flush_function(flush_function)
    {
        state() = {};
        f_init = [] { state().line.clear(); };
        f_append = [](std::string_view text) { state().line += text; };
        f_flush = [] {
            flush_function(state().line);
            state().line.clear();
        };
        flush_function = [](std::string_view line) { state().lines.emplace_back(line); };
    }
    ~captured_report()
    {
        f_init = saved_init;
        f_append = saved_append;
        f_flush = saved_flush;
        flush_function = saved_flush_function;
    }
    captured_report(const captured_report &) = delete;
    captured_report &operator=(const captured_report &) = delete;

    /// The lines written so far.
    const std::vector<std::string> &lines() const { return state().lines; }

    /// The lines written since the last call, then forgotten.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(state().lines);
        return taken;
    }

    /// What one piece of rendering appends to an empty line, as a text.
    template <class Action> static std::string appended_by(Action action)
    {
        f_init();
        action();
        std::string text = state().line;
        f_init();
        return text;
    }

private:
    struct buffers {
        std::string line;
        std::vector<std::string> lines;
    };
    static buffers &state()
    {
        static buffers all;
        return all;
    }

    void (*saved_init)();
    void (*saved_append)(std::string_view);
    void (*saved_flush)();
    void (*saved_flush_function)(std::string_view);
};

/// The starting state the images depend on: no current header, service or test; driver state and
/// tables as at the start of a run; one execution.
inline void reset_image_inputs()
{
    reset_report_image();
    reset_driver_state();
    reset_report_tables();
    set_report_two_executions(false);
}
