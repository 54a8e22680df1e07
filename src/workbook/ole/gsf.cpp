// One-time initialisation of the compound-file library.
#include "gsf.h"

#include <gsf/gsf-utils.h>
#include <mutex>

namespace workbook::ole
{

void ensureGsfInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

} // namespace workbook::ole
