// Feeds arbitrary text to the settings-file reader. Whatever the text, reading must end cleanly,
// every value must be readable, and the text written back must read to the same text again.
#include "fuzz_entries.h"

#include "common/ini_file.h"
#include "common/text_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

int FuzzIniFile(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TiniFile ini;
    ini.LoadFromText(TextCodec::Decode(bytes));
    for (const QString& section : ini.ReadSections())
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadString(section, key);
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            ini.ReadFloat(section, key, 0);
        }
    const QString once = ini.ToText();
    TiniFile again;
    again.LoadFromText(once);
    if (again.ToText() != once) std::abort();
    return 0;
}
