#pragma once

#include <string>

class TiXmlDocument;

// Loads the XML file at `path` into `doc` as TiXmlDocument::LoadFile does, but through engine::XmlSource, so a
// damaged file (a folder or FIFO in its place, cut-short UTF-8, thousands of nested elements) is refused with a
// log line saying why instead of crashing or hanging the game. False when the file was refused or is not
// well-formed XML; `doc` may then hold what TinyXML read before the error.
bool loadXmlFile(TiXmlDocument& doc, const std::string& path);
// The same for XML already in memory; `name` names it in the log line.
bool loadXmlText(TiXmlDocument& doc, const std::string& text, const std::string& name);
