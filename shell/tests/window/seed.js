// Probe script: writes a saved garden into the game's own store, as a
// player's device would hold it after many days: a fixed key pair (so the
// day's chances and the pictures never change), a gardener, a town and
// CARE_EVENTS care events on the days before today, four a day, all through
// the page's own store (ambrinKit, tests/window/kit.ts). CARE_EVENTS is put
// in place by the tool using this file.
return ambrinKit.seedGarden({ careEvents: CARE_EVENTS });
