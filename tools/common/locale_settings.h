// The settings of a locale (separators, currency text, names) in an option handle, which is
// how the library is given them.
#ifndef QV_TOOLS_COMMON_LOCALE_SETTINGS_H
#define QV_TOOLS_COMMON_LOCALE_SETTINGS_H

#include <string>

#include "fmt.h"
#include "qv_da.h"

namespace qv::tools {

// A new option handle that holds the settings of `locale` ("en-US", "de-DE"); 0, with
// `message` set, when no handle or no such settings are to be had.
inline FMTHandle localeOptions(const std::string &locale, std::string &message) {
    FMTHandle options = QVDACreate();
    FMTIntlSettings settings;
    if (options && QVDALocaleSettings(locale.c_str(), &settings) == 0 &&
        QVDASetOption(options, FMT_OPTION_INTL, &settings, sizeof settings) == 0 &&
        QVDASetLocalePatterns(options, locale.c_str()) == 0)
        return options;
    if (options) QVDADestroy(options);
    message = "the settings of " + locale + " are not available";
    return 0;
}

}  // namespace qv::tools

#endif
