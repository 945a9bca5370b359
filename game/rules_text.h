// The rules of the game as the rules panel shows them.
#pragma once

#include <string>
#include <string_view>

namespace brenvola {

// The rules shown in the rules panel: fifteen pieces joined with nothing between them.
inline constexpr std::string_view kRulesPieces[15] = {
    "Questo software (del Novembre 2019) \xC3\xA8 la versione elettronica dell'omonimo gioco "
    "da tavolo",
    " che inventai e realizzai nell'Ottobre 1995: un'originalissima Tombola che permette di "
    "ottenere",
    " le combinazioni della Tombola tradizionale (Ambo, Terno, Quaterna, Cinquina, Tombola) "
    "non solo",
    " in orizzontale, ma anche in verticale! In questo caso \xC3\xA8 prevista anche la "
    "combinazione della",
    " 'Granpieno' che prevede la marcatura di tutti i 45 numeri della scheda a disposizione di",
    " ciascun giocatore (la quale risulta costituita da 3 cartelle orizzontali e 3 verticali - "
    "e la cui",
    " composizione cambia ad ogni nuovo gioco, poich\xC3\xA9 i numeri vengono ogni volta scelti "
    "e assegnati a",
    " caso dal Programma). Al raggiungimento di ogni combinazione il giocatore ottiene il "
    "punteggio previsto (che viene",
    " per\xC3\xB2 dimezzato se ottenuto assieme ad un altro giocatore). Nel caso - raro! - che "
    "tutti e tre i giocatori",
    " ottengano la combinazione attesa il punteggio non viene assegnato. Ad ogni nuovo gioco il "
    "'montepremi'",
    " dettagliato (visibile nel riquadro in alto a destra) aumenta per ciascuna combinazione: "
    "ci\xC3\xB2 permette ai",
    " giocatori in svantaggio di 'recuperare' posizioni in classifica con maggior rapidit\xC3\xA0. "
    "Ad ogni nuova",
    " riapertura del Programma il software procede ad una 'semplificazione' dei punteggi "
    "memorizzati",
    " nei giochi precedenti portando a '0 punti' l'ultimo giocatore in classifica e riducendo "
    "della stessa quantit\xC3\xA0'",
    " di punti gli altri due concorrenti.",
};
// Builds a new string on each call by appending every piece of kRulesPieces in array order. Each
// piece begins with the space that separates it from the one before, so the joined text reads as
// one paragraph. The accented letters are written as escaped byte pairs, and they come out
// unchanged in the result.
std::string RulesText();

}  // namespace brenvola
