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

} // namespace korvane
