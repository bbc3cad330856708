/*
 * Both loaders let engine::XmlSource take in the XML first, and one shared helper then hands its
 * text to TinyXML or logs why it was refused.
 */
#include "XmlFile.h"

#include "engine/Log.h"
#include "engine/XmlSource.h"

#include <tinyxml.h>

namespace {

bool parse(TiXmlDocument& doc, const engine::XmlSource& source, bool loaded, const std::string& name)
{
    // Returns before doc is touched, so a refused source leaves its content as it was.
    if (!loaded) {
        engine::log("%s: %s", name.c_str(), source.error().c_str());
        return false;
    }
    doc.Parse(source.text());
    return !doc.Error();
}

} // namespace

bool loadXmlFile(TiXmlDocument& doc, const std::string& path)
{
    engine::XmlSource source;
    const bool loaded = source.loadFile(path);
    return parse(doc, source, loaded, path);
}

bool loadXmlText(TiXmlDocument& doc, const std::string& text, const std::string& name)
{
    engine::XmlSource source;
    const bool loaded = source.loadText(text);
    return parse(doc, source, loaded, name);
}
