#include "core/runtime/settings.h"

#include "core/runtime/ini.h"

int IniInt::operator()() const {
    return Get_INI_Int(QLatin1String(section), QLatin1String(key), defaultValue, true);
}
