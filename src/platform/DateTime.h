// Date-times as the platform keeps them: days since 30 December 1899, the
// time of day as the fraction.
#pragma once

namespace sorvandel {

using TDateTime = double;

}  // namespace sorvandel
