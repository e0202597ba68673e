// The gardener choice's decisions: the pending look the player is putting
// together, and the groups of options it offers, one per look property.

import { lookupText, copy } from '../../copy/deck';
import {
  defaultGardenerLook,
  lookProperties,
  lookValues,
  type GardenerLook,
  type LookProperty,
} from '../../model/records';
import { lookColours } from './figure';

export type ChoiceOption = {
  readonly value: string;
  readonly text: string;
  /** The colour the value gives the figure, shown beside its text; none for shapes. */
  readonly swatch: string | null;
};

export type ChoiceGroup = {
  readonly property: LookProperty;
  readonly legend: string;
  /** The radio group's name: unique to this view. */
  readonly name: string;
  readonly options: readonly ChoiceOption[];
};

/** An option's text from the copy deck, or the raw value when the deck has none. */
export function optionText(property: LookProperty, value: string): string {
  return lookupText(`gardener.values.${property}.${value}`) ?? value;
}

function swatch(property: LookProperty, value: string): string | null {
  if (property !== 'skin' && property !== 'hairColour' && property !== 'clothes') return null;
  return (lookColours[property] as Readonly<Record<string, string>>)[value] ?? null;
}

/** One group per look property, in display order, each option in the order of its values. */
export function choiceGroups(token: string): ChoiceGroup[] {
  return lookProperties.map((property) => ({
    property,
    legend: copy.gardener.labels[property],
    name: `${token}-${property}`,
    options: lookValues[property].map((value) => ({
      value,
      text: optionText(property, value),
      swatch: swatch(property, value),
    })),
  }));
}

function allowed(property: LookProperty, value: string): boolean {
  return (lookValues[property] as readonly string[]).includes(value);
}

/** The look being chosen: a copy of the current look, or of the default look. */
export class PendingLook {
  look = $state<GardenerLook>(defaultGardenerLook);

  constructor(current: GardenerLook | null | undefined) {
    this.look = { ...(current ?? defaultGardenerLook) };
  }

  /** Puts a value into the look; a value the property does not allow changes nothing. */
  pick(property: LookProperty, value: string): void {
    if (!allowed(property, value) || this.look[property] === value) return;
    this.look = { ...this.look, [property]: value };
  }

  /** A copy of the look as it stands, to hand over. */
  chosen(): GardenerLook {
    return { ...this.look };
  }
}
