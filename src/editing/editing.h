// Editing the database by hand: the commands of the Modify Database menu that change sectors
// (avoids, busted dates, fighters, mines, ports, warps), the notes, the game and ship facts, the
// merge of another trader's database and the stripped copy for another trader. Each shows what
// it would change, writes only after the user agreed, sets DatabaseModified and calls the change
// notification of what it changed.
#pragma once
