#pragma once
// Texts between Qt and the rest: paths in the system's 8-bit encoding (UTF-8
// on Linux and macOS), our own texts in UTF-8 whatever the system's.

#include <QString>

#include <string>
#include <string_view>

namespace korvane::qt {

inline std::string ToLocal8Bit(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString FromLocal8Bit(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace korvane::qt
