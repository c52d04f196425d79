// Sets or removes an environment variable for one test and puts the old state back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class scoped_environment
{
public:
    scoped_environment(const char *name, const char *value)
        : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~scoped_environment()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    scoped_environment(const scoped_environment &) = delete;
    scoped_environment &operator=(const scoped_environment &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
