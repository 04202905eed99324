// The play pseudo-URL that carries a message's ghost name, channel and
// script from a page to the playback sender.
#pragma once

#include <string>

namespace sorvandel {

class TComponent;
class TMessageItem;

// What every play link begins with; the navigation dispatch knows the links
// by it and cancels them before any name lookup.
inline constexpr char kPlayUrlPrefix[] = "http://vivodediduzavedivi/";

// kPlayUrlPrefix + ghost + "," + channel + "," + script + ",", nothing
// escaped.
std::string PlainPlayUrl(const TMessageItem& record);

// A new record owned by `owner` from a play link as the browser reports it.
// Fewer than two fields raise the list-index error for the missing one.
TMessageItem* ReadPlayUrl(const std::string& url, TComponent* owner);

}  // namespace sorvandel
