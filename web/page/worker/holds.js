// How far the file's worker may go on its own: the browser tests hold it,
// so that each test, not the machine's speed, decides when the file arrives
// and when the health check answers. A page no test holds goes on freely.
//
// `reading` is how many of the file's bytes may be read in, `health` how
// many records the health check may check, `sorting` and `searching` how
// many of their pauses a sort and a search may go past; the page sets them
// with the open (from window.vintrellTest.holds) and moves them on with a
// "release" message.

const holds = {
  limits: { reading: Infinity, health: Infinity, sorting: Infinity, searching: Infinity },
  passed: { sorting: 0, searching: 0 },  // the pauses gone past
  waiting: [],  // { what, past, resolve }
};

function setHolds(given) {
  for (const what of Object.keys(holds.limits)) {
    if (given && typeof given[what] === 'number') holds.limits[what] = given[what];
  }
  const still = [];
  for (const wait of holds.waiting) {
    if (holds.limits[wait.what] > wait.past) wait.resolve(holds.limits[wait.what]);
    else still.push(wait);
  }
  holds.waiting = still;
}

// How far `what` may go, once that is past `past`: at once (a number) when
// it already is, else a promise of it that settles when a release moves the
// limit on.
function allowedPast(what, past) {
  const limit = holds.limits[what];
  if (limit > past) return limit;
  return new Promise((resolve) => holds.waiting.push({ what, past, resolve }));
}

// A pause of a sort or a search (`what`): the messages that wait are
// answered, and the work goes on once the hold lets it past.
async function pauseIn(what) {
  await pause();
  await allowedPast(what, holds.passed[what]);
  holds.passed[what] += 1;
}
