// locale_environment.h -- the environment variables that name the locale (and
// where locales are looked for), saved as a test begins and put back as it
// ends, whatever it set between.
#pragma once
#include <cstdlib>
#include <map>
#include <string>

class LocaleEnvironment {
public:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LOCPATH"};

    LocaleEnvironment()
    {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name))
                saved_[name] = value;
    }
    ~LocaleEnvironment()
    {
        for (const char* name : kNames) {
            auto it = saved_.find(name);
            if (it == saved_.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    std::map<std::string, std::string> saved_;
};
