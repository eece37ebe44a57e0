// http_request.cpp -- form fields of a request.
#include "service/http_request.h"

namespace Http {

std::vector<Field> parseForm(const std::string& text)
{
    std::vector<Field> fields;
    size_t at = 0;
    while (at <= text.size() && !text.empty()) {
        size_t end = text.find('&', at);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(at, end - at);
        if (!piece.empty()) {
            size_t equals = piece.find('=');
            if (equals == std::string::npos)
                fields.push_back({piece, ""});
            else
                fields.push_back({piece.substr(0, equals), piece.substr(equals + 1)});
        }
        at = end + 1;
    }
    return fields;
}

std::string fieldValue(const std::vector<Field>& fields, const std::string& name)
{
    for (const Field& field : fields)
        if (field.name == name)
            return field.value;
    return "";
}

} // namespace Http
