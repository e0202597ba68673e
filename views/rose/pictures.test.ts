import { describe, expect, test } from 'vitest';
import { roseState } from '../../model/judge';
import { fetchFirstPictureAhead, firstPicture, pictures } from './pictures';
import { pictureName } from './words';

const key = 'A'.repeat(87);

describe('the picture fetched ahead on a first visit', () => {
  // At any hour, windy or calm: a rose with an empty log stands in one picture.
  test.each(['2026-12-14T00:30:00Z', '2026-06-21T13:00:00Z', '2026-03-01T17:45:00Z'])(
    'is the one a rose with no care yet stands in (%s)',
    (at) => {
      const rose = roseState([], key, Date.parse(at), 'Europe/Paris');
      expect(pictureName(rose.stage, rose.mood)).toBe(firstPicture);
    },
  );

  test('is the only picture asked for', () => {
    const asked: string[] = [];
    fetchFirstPictureAhead((address) => asked.push(address));
    expect(asked).toEqual([pictures[firstPicture]]);
  });
});
