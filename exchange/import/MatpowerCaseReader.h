#pragma once

#include "exchange/import/ImportedCase.h"

#include <string_view>

// Reads a MATPOWER case file (version 2 of its case struct): `mpc.baseMVA = x;`, the
// matrices `mpc.bus`, `mpc.gen`, `mpc.branch` and the optional `mpc.gencost` between
// `[` and `];`, one row per line or per `;`, values separated by blanks, tabs or commas,
// `%` starting a comment; and the optional cell array `mpc.bus_name = { 'name'; ... };`.
//
// bus:     bus_i type(1 PQ, 2 PV, 3 reference) Pd Qd Gs Bs area Vm Va baseKV zone Vmax Vmin
//          (Gs and Bs in MW and MVAr at 1 p.u.; Bs becomes p.u. on the base)
// gen:     bus Pg Qg Qmax Qmin Vg mBase status Pmax Pmin ...
// branch:  fbus tbus r x b rateA rateB rateC ratio angle status ...
// gencost: model(1 piecewise linear, 2 polynomial) startup shutdown n, then n (x, y)
//          pairs or n coefficients, highest power first; the rows after the generators'
//          are their reactive costs.
// Throws CCaseImportError naming the line and field of the first malformed record.
class CMatpowerCaseReader {
public:
    static ImportedCase Read(std::string_view text);
    // Whether the text looks like a MATPOWER case rather than a common data format one.
    static bool Recognises(std::string_view text);
};
