#pragma once

// Words of the settings file TSparameter.dat that its writer and its reader share.
namespace tarvex::engine::stability {

// The line after the plotted buses that removes a tripped line's charging from the
// network; a file without it keeps the charging in.
inline constexpr const char* kRemoveTrippedCharging = "REMOVE TRIPPED LINE CHARGING";

} // namespace tarvex::engine::stability
