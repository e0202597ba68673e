// The letter from the gardener, carried inside the program with the page.
// Write it between the two backticks below; it is taken character for
// character (a backtick or a dollar sign followed by a brace cannot appear in it).
export const letterText: string = String.raw`<!--
A letter from the gardener to the player.

How it reaches the player: the page shows this letter at its own address,
"#letter", under the title "A Letter from the Gardener", with a way back to
the garden. It travels inside the program with the rest of the page, so it
reads the same offline. While this text holds nothing but comments the letter
has nothing to show: the garden offers no link to it, and "#letter" shows the
garden itself. The first line of real text outside a comment makes the link
appear under the garden.

What works here:
  # A heading                 (a large heading; "##" to "######" a smaller one)
  A line of text              (lines next to each other make one paragraph;
                               an empty line starts the next one)
  - An item, or * an item     (a list; an empty line or a plain line ends it)
  *a few words* or _a few_    (emphasis)
  [words](https://...)        (a link to an https page, opened outside the garden)
  [words](tel:+00 000 000)    (a telephone number: "+", digits, blanks,
                               brackets and hyphens only)
  Comments like this one are cut out and never shown. Any other link target
  keeps only its words. Everything else shows exactly as written, angle
  brackets included: nothing here becomes markup.
-->

<!-- A sentence of inspiration. -->

<!-- Thoughts on life. -->

<!-- Why the art looks as it does. -->

<!-- What the game adds to the story it grew from. -->

<!-- Every feature and principle, explained: the rose and her days, the
     real sun of a chosen town, care that stays on this device, the file
     that keeps her, the petals at sunset. -->

<!-- Where the game leads next. -->

<!-- A quiet door to real help: links to verified support lines only,
     each checked before it is written here, for example
     [A support line](tel:+00 000 000 000) or [Its page](https://...). -->

<!-- The signature. -->
`;
