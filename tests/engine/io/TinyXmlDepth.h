#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <vector>

// How deep TinyXML nested the elements under `node`, walked without recursion. The XML reader's tests and its
// fuzzer hold XmlSource's count against it.
inline int tinyXmlDepth(const TiXmlNode& node)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> stack{{&node, 0}};
    while (!stack.empty()) {
        const auto [parent, depth] = stack.back();
        stack.pop_back();
        for (const TiXmlNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
            if (!child->ToElement()) continue;
            deepest = std::max(deepest, depth + 1);
            stack.push_back({child, depth + 1});
        }
    }
    return deepest;
}
