import { describe, expect, it } from 'vitest';
import { parseInlines, parseLetter, type Block, type Inline } from './letter';
import { letterText } from './letter-text';

const t = (text: string): Inline => ({ kind: 'text', text });
const em = (text: string): Inline => ({ kind: 'em', text });
const link = (text: string, href: string): Inline => ({ kind: 'link', text, href });
const para = (...inlines: Inline[]): Block => ({ kind: 'paragraph', inlines });
const h = (level: 2 | 3, ...inlines: Inline[]): Block => ({ kind: 'heading', level, inlines });
const list = (...items: Inline[][]): Block => ({ kind: 'list', items });

describe('parseLetter', () => {
  it.each<[string, string, Block[]]>([
    ['empty text', '', []],
    ['blank lines only', '\n  \n\t\n', []],
    ['comments and blank lines only', '<!-- a -->\n\n<!--\nb\n-->\n  <!-- c --> \n', []],

    ['one "#" and a blank', '# Dear you', [h(2, t('Dear you'))]],
    ['two "#"', '## Why', [h(3, t('Why'))]],
    ['six "#"', '###### Deep', [h(3, t('Deep'))]],
    ['seven "#"', '####### Too deep', [para(t('####### Too deep'))]],
    ['"#" straight before text', '#hashtag', [para(t('#hashtag'))]],
    ['"#" alone', '#', [para(t('#'))]],
    ['heading with emphasis', '# A *small* rose', [h(2, t('A '), em('small'), t(' rose'))]],
    ['heading ends a paragraph', 'one\n# Two\nthree', [para(t('one')), h(2, t('Two')), para(t('three'))]],

    ['lines joined into one paragraph, trimmed', '  one  \n\ttwo\nthree ', [para(t('one two three'))]],
    ['a blank line ends a paragraph', 'one\n\ntwo', [para(t('one')), para(t('two'))]],
    ['"-" items', '- one\n- two', [list([t('one')], [t('two')])]],
    ['"*" items and mixed markers', '* one\n- two', [list([t('one')], [t('two')])]],
    ['"-" straight before text', '-one', [para(t('-one'))]],
    ['"-" alone', '-', [para(t('-'))]],
    ['item after paragraph lines ends the paragraph', 'intro\n- one', [para(t('intro')), list([t('one')])]],
    ['plain line after items ends the list', '- one\nafter', [list([t('one')]), para(t('after'))]],
    ['a blank line ends a list', '- one\n\n- two', [list([t('one')]), list([t('two')])]],
    ['items with inlines', '- *a* b\n- [x](tel:1)', [list([em('a'), t(' b')], [link('x', 'tel:1')])]],

    ['comment in the middle of a line', 'before <!-- gone --> after', [para(t('before  after'))]],
    [
      'comment across lines leaves them blank',
      'one\n<!-- a\nb -->\ntwo',
      [para(t('one')), para(t('two'))],
    ],
    ['comment across lines inside a line', 'a <!-- x\ny --> b', [para(t('a  b'))]],
    ['nearest closing ends a comment', '<!-- a --> kept <!-- b -->', [para(t('kept'))]],
    ['unclosed comment stays', 'a <!-- b', [para(t('a <!-- b'))]],

    ['markup shows as text', '<b>bold</b> & <script>', [para(t('<b>bold</b> & <script>'))]],
    [
      'emphasis across joined lines',
      '*one\ntwo*',
      [para(em('one two'))],
    ],
  ])('%s', (_name, text, blocks) => {
    expect(parseLetter(text)).toEqual(blocks);
  });

  const mixed = '# Title\nfirst line\nsecond line\n\n- a\n- b\nafter\n';
  it.each([
    ['Windows', mixed.replace(/\n/g, '\r\n')],
    ['old Mac', mixed.replace(/\n/g, '\r')],
  ])('%s line ends give the same blocks', (_name, text) => {
    expect(parseLetter(text)).toEqual(parseLetter(mixed));
    expect(parseLetter(text)).toEqual([
      h(2, t('Title')),
      para(t('first line second line')),
      list([t('a')], [t('b')]),
      para(t('after')),
    ]);
  });

  it('never fails on input that is not text', () => {
    expect(parseLetter(undefined as unknown as string)).toEqual([]);
  });

  it('the shipped letter holds only comments', () => {
    expect(letterText).toContain('<!--');
    expect(parseLetter(letterText)).toEqual([]);
  });
});

describe('parseInlines', () => {
  it.each<[string, string, Inline[]]>([
    ['plain', 'just words', [t('just words')]],
    ['https link', 'see [the sky](https://example.org/a?b=c#d) now', [
      t('see '),
      link('the sky', 'https://example.org/a?b=c#d'),
      t(' now'),
    ]],
    ['https in capitals', '[x](HTTPS://EXAMPLE.ORG)', [link('x', 'HTTPS://EXAMPLE.ORG')]],
    ['target trimmed', '[x]( https://example.org )', [link('x', 'https://example.org')]],
    ['balanced brackets in target', '[w](https://en.wikipedia.org/wiki/Rose_(plant))', [
      link('w', 'https://en.wikipedia.org/wiki/Rose_(plant)'),
    ]],
    ['telephone', 'call [us](tel:+44 (0)20 7946-0000)', [t('call '), link('us', 'tel:+44 (0)20 7946-0000')]],
    ['telephone without plus', '[us](tel:116123)', [link('us', 'tel:116123')]],
    ['http dropped', 'a [b](http://example.org) c', [t('a b c')]],
    ['mail dropped', '[mail](mailto:a@example.org)', [t('mail')]],
    ['script dropped', '[x](javascript:alert(1))', [t('x')]],
    ['https with a blank dropped', '[x](https://exa mple.org)', [t('x')]],
    ['telephone with letters dropped', '[x](tel:0800-FLOWERS)', [t('x')]],
    ['relative dropped', '[x](#letter)', [t('x')]],
    ['link text not parsed further', '[*not em*](https://a.example)', [link('*not em*', 'https://a.example')]],
    ['star emphasis', 'a *b* c', [t('a '), em('b'), t(' c')]],
    ['underscore emphasis', '_quiet_', [em('quiet')]],
    ['emphasis text not parsed further', '*a _b_ c*', [em('a _b_ c')]],
    ['doubled stars', '**word**', [t('*'), em('word'), t('*')]],
    ['unmatched star', 'a * b', [t('a * b')]],
    ['unmatched underscore', 'snake_case', [t('snake_case')]],
    ['adjacent emphasis', '*a**b*', [em('a'), em('b')]],
    ['empty', '', []],
  ])('%s', (_name, text, inlines) => {
    expect(parseInlines(text)).toEqual(inlines);
  });

  it('never leaves two text inlines side by side', () => {
    const inlines = parseInlines('x [a](http://a) y [b](ftp://b) z');
    expect(inlines).toEqual([t('x a y b z')]);
  });
});
