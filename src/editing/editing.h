// Editing the database by hand: the rules of the commands of the Modify Database menu that
// change sectors (avoids, busted dates, fighters, mines, ports, warps), the notes, the game and
// ship facts, the merge of another trader's database, the stripped copy for another trader and
// the players' exchange formats. Each takes the universe and the user's choices as values,
// makes its change through the universe (which counts the kinds of data it touches) and
// returns what happened; the dialogues that ask and show are in screens/.
#pragma once
