/*
 * Joins an output path from the request's parts and maps a kind to its flag as a pointer to
 * member, so that callers can loop over kinds and read or set `request.*KindFlag(kind)`.
 */
#include "convert/request.hpp"

namespace korvane {

std::string OutputPath(const ConversionRequest& request, std::string_view suffix)
{
    std::string path;
    path.reserve(request.m_strOutFolder.size() + 1 + request.m_strBaseName.size() + suffix.size());
    path += request.m_strOutFolder;
    path += kPathSeparator;
    path += request.m_strBaseName;
    path += suffix;
    return path;
}

bool ConversionRequest::*KindFlag(Kind kind)
{
    switch (kind) {
    case Kind::kFlat16:
        return &ConversionRequest::m_bOutFlat16;
    case Kind::kFlat256:
        return &ConversionRequest::m_bOutFlat256;
    case Kind::kRl16:
        return &ConversionRequest::m_bOutRl16;
    case Kind::kRl256:
        return &ConversionRequest::m_bOutRl256;
    case Kind::kTextRl:
        return &ConversionRequest::m_bOutTextRl;
    // The flag is returned after the switch, so a value outside the enumerators gets this one too.
    case Kind::kTransBmp:
        break;
    }
    return &ConversionRequest::m_bOutTransBmp;
}

} // namespace korvane
