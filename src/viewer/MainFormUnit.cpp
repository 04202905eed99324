#include "viewer/MainFormUnit.h"

#include "platform/FileIo.h"

namespace sorvandel {

const char kApplicationTitle[] = "Sorvandel";

TMainForm::TMainForm(std::string program_dir, const TEdition& edition)
    : TComponent(nullptr),
      FSurfaceCacheDir(program_dir + "cache" + PathSeparator()),
      ProgramDir(std::move(program_dir)),
      Edition(edition) {}

}  // namespace sorvandel
