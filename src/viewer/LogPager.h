// The log parser and pager: a log text becomes message records and the
// numbered page files "<base><n>.html". One is made for each load, from the
// settings of that moment; what its renderer remembers of the surface
// cache ends with it.
#pragma once

#include <string>

#include "viewer/PageTemplate.h"
#include "viewer/ScriptRenderer.h"

namespace sorvandel {

class TComponent;
class TEdition;
class ISurfacePictureSource;
class TSsParser;

struct TLogLoadSummary {
  bool Loaded = false;  // false: the text was no log; nothing was done
  int Records = 0;
  int Pages = 0;
};

class TLogPager {
 public:
  // `base_path`: the page files' path but for the number and ".html".
  TLogPager(TSsParser& parser, const TEdition& edition, ISurfacePictureSource* pictures,
            TRenderSettings render_settings, TPageSettings page_settings, std::string base_path);
  TLogPager(const TLogPager&) = delete;
  TLogPager& operator=(const TLogPager&) = delete;

  // Parses the log text and writes its pages. The records are made with
  // `record_owner` as their owner. A bad line raises before any page is
  // written; a page that cannot be written raises with the earlier ones
  // written.
  TLogLoadSummary LoadLog(const std::string& log_text, TComponent* record_owner);
  // The page a load shows first.
  std::string FirstPage() const { return base_path_ + "0.html"; }

 private:
  TScriptRenderer renderer_;
  TPageTemplate template_;
  const std::string base_path_;
};

}  // namespace sorvandel
