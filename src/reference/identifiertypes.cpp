// The fixed list of identifier types.
#include "identifiertypes.h"

namespace reference
{

QStringList identifierTypes()
{
    return {kCarneIdentidad, kPasaporteCubano, kOtroPasaporte, kNumeroFactura};
}

} // namespace reference
