/*
 * Picks a table's authored record by switch; ColorGame, None and other values share the default.
 */
#include "scenes/table_record.h"

namespace scenes {

const TableRecord& RecordOf(SelectGame table) {
    switch (table) {
        case SelectGame::Roleta:
            return RoletaRecord();
        case SelectGame::Pasi:
            return PasiRecord();
        default:
            return ColorGameRecord();
    }
}

}  // namespace scenes
