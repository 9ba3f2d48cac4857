#!/usr/bin/env python3
"""Writes data/tesk_system.ini: the shipped defaults, with the binary records composed here
so their layout stays readable. Run it after changing a default; the output is committed."""
import struct, pathlib

def rgb(r, g, b, flags=0):
    return r | (g << 8) | (b << 16) | flags

BOLD, ITALIC, RCFILE = 0x01000000, 0x02000000, 0x10000000

def hexbytes(data):
    return data.hex().upper()

def placement(maxed, left, top, width, height):
    return struct.pack('<5i', maxed, left, top, width, height)

def pos_record():
    options = 0x1 | 0x2 | 0x8 | 0x40 | 0x80 | 0x100 | 0x200 | 0x4000
    view = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x200 | 0x800
    r = struct.pack('<II', options, view)
    r += placement(0, 60, 40, 1100, 760)
    r += placement(0, 200, 420, 720, 260)
    r += placement(0, 860, 80, 260, 520)
    r += placement(0, 860, 160, 260, 520)
    r += struct.pack('<iii', 230, 0, 0)      # side panel width, left, work area top
    r += b'\0' * 4
    r += struct.pack('<i', 0)                # work area height
    r += b'\0' * 8
    r += struct.pack('<ii', 0, 0)            # splitter, editor width
    r += b'\0' * 4
    r += struct.pack('<iI', 1, 0)            # side panel shown: the Project panel
    r += b'\0' * 12
    r += struct.pack('<B', 4) + b'\0' * 11   # tab size
    r += struct.pack('<II', 0, 1)            # find scope, flags (down)
    r += struct.pack('<B', 1) + b'\0' * 3    # backups
    assert len(r) == 172, len(r)
    return r

def words(values):
    return struct.pack('<%dI' % len(values), *values)

CLASSIC_COL = [rgb(255, 255, 255), rgb(0, 0, 0), rgb(51, 153, 255), rgb(255, 255, 255),
               rgb(0, 128, 0), rgb(163, 21, 21), rgb(0, 0, 160), rgb(255, 255, 210),
               rgb(255, 215, 215), rgb(215, 255, 215), rgb(240, 240, 240), rgb(200, 200, 200),
               rgb(128, 128, 128), rgb(128, 0, 128)]
CLASSIC_GROUPS = [rgb(0, 0, 255, BOLD), rgb(0, 0, 192, BOLD), rgb(0, 128, 128), rgb(128, 0, 0),
                  rgb(0, 0, 128), rgb(128, 64, 0), rgb(0, 96, 160), rgb(96, 96, 0),
                  rgb(160, 0, 160, ITALIC), rgb(0, 0, 255, RCFILE), rgb(0, 128, 192),
                  rgb(0, 64, 128), rgb(128, 0, 64), rgb(64, 0, 128), 0xFFFFFFFF]
DARK_COL = [rgb(30, 30, 30), rgb(220, 220, 220), rgb(38, 79, 120), rgb(255, 255, 255),
            rgb(106, 153, 85), rgb(206, 145, 120), rgb(212, 212, 212), rgb(45, 45, 60),
            rgb(90, 30, 30), rgb(30, 70, 30), rgb(45, 45, 45), rgb(70, 70, 70),
            rgb(133, 133, 133), rgb(181, 206, 168)]
DARK_GROUPS = [rgb(86, 156, 214, BOLD), rgb(197, 134, 192, BOLD), rgb(78, 201, 176),
               rgb(156, 220, 254), rgb(220, 220, 170), rgb(197, 134, 192), rgb(78, 201, 176),
               rgb(215, 186, 125), rgb(181, 206, 168, ITALIC), rgb(86, 156, 214, RCFILE),
               rgb(78, 201, 176), rgb(220, 220, 170), rgb(79, 193, 255), rgb(220, 220, 170),
               0xFFFFFFFF]
PAPER_COL = [rgb(253, 246, 227), rgb(88, 110, 117), rgb(238, 232, 213), rgb(7, 54, 66),
             rgb(147, 161, 161), rgb(42, 161, 152), rgb(101, 123, 131), rgb(238, 232, 213),
             rgb(250, 220, 210), rgb(225, 240, 215), rgb(238, 232, 213), rgb(147, 161, 161),
             rgb(147, 161, 161), rgb(211, 54, 130)]
PAPER_GROUPS = [rgb(38, 139, 210, BOLD), rgb(133, 153, 0, BOLD), rgb(181, 137, 0),
                rgb(203, 75, 22), rgb(108, 113, 196), rgb(220, 50, 47), rgb(42, 161, 152),
                rgb(181, 137, 0), rgb(108, 113, 196, ITALIC), rgb(38, 139, 210, RCFILE),
                rgb(42, 161, 152), rgb(133, 153, 0), rgb(203, 75, 22), rgb(108, 113, 196),
                0xFFFFFFFF]

KEYWORDS = {
    'C0': 'program unit procedure method iterator begin end var static readonly storage const '
          'val type record endrecord union endunion class endclass inherits overrides macro '
          'endmacro terminator namespace external forward returns label segment align',
    'C1': 'if then elseif else endif while do endwhile welse for endfor forever endfor repeat '
          'until break breakif continue continueif exit exitif try exception anyexception '
          'endtry raise foreach endforeach switch case default endswitch yield',
    'C2': 'boolean byte word dword qword tbyte lword int8 int16 int32 int64 int128 uns8 uns16 '
          'uns32 uns64 uns128 real32 real64 real80 char wchar string wstring cset text pointer '
          'thunk enum zstring',
    'C3': 'eax ebx ecx edx esi edi ebp esp ax bx cx dx si di bp sp al ah bl bh cl ch dl dh '
          'st0 st1 st2 st3 st4 st5 st6 st7 mm0 mm1 mm2 mm3 mm4 mm5 mm6 mm7 xmm0 xmm1 xmm2 xmm3 '
          'xmm4 xmm5 xmm6 xmm7 cs ds es fs gs ss',
    'C4': 'mov movzx movsx lea add adc sub sbb inc dec neg not and or xor test cmp mul imul div '
          'idiv shl shr sal sar rol ror rcl rcr push pop pushad popad pushfd popfd call ret jmp '
          'je jne jz jnz ja jae jb jbe jg jge jl jle jc jnc jo jno js jns loop cld std rep movsb '
          'movsd stosb stosd lodsb cmpsb scasb xchg cdq cwd cbw nop int bswap bt bts btr setc '
          'sete setne cmove cmovne fld fst fstp fadd fsub fmul fdiv fild fistp',
    'C5': '#include #includeonce #if #elseif #else #endif #while #endwhile #for #endfor #macro '
          '#endmacro #print #error #asm #endasm #emit #system #id #keyword #terminator '
          '@external @forward @nodisplay @noframe @nostackalign @noalignstack @returns @pascal '
          '@cdecl @stdcall @use @align @defined @size @elements @string @text',
    'C6': 'stdout stdin stderr fileio str conv mem math args arrays cset chars console '
          'exceptions os patterns tables timer',
    'C7': 'true false nil',
    'C8': 'NULL',
    'C9': 'BEGIN END STYLE CAPTION FONT MENU MENUITEM POPUP DIALOG DIALOGEX ICON BITMAP CURSOR '
          'ACCELERATORS STRINGTABLE VERSIONINFO CONTROL PUSHBUTTON DEFPUSHBUTTON LTEXT RTEXT '
          'CTEXT EDITTEXT COMBOBOX LISTBOX GROUPBOX CHECKBOX RADIOBUTTON SEPARATOR',
    'OnHold': '',
}

THEMES = [('Classic', CLASSIC_COL, CLASSIC_GROUPS), ('Midnight', DARK_COL, DARK_GROUPS),
          ('Paper', PAPER_COL, PAPER_GROUPS)]

lines = ['', '[Internal]', 'iniversion=5', '',
         '[TESK Settings]', 'pos=' + hexbytes(pos_record()), '',
         '[Colors]', 'col=' + hexbytes(words(CLASSIC_COL)),
         'usrcol=' + hexbytes(words(CLASSIC_GROUPS)), '',
         '[KeyWords]'] + ['%s=%s' % kv for kv in KEYWORDS.items()] + ['',
         '[default libs]', 'kernel32.lib', 'user32.lib', 'hlalib.lib', '',
         '[default link]', '-heap:0x1000000,0x1000', '-stack:0x1000000,0x1000',
         '-base:0x4000000', '-fixed', '-machine:ix86', '',
         '[Themes]'] + [t[0] for t in THEMES] + ['']
for name, col, groups in THEMES:
    lines += ['[%s.theme]' % name, 'col=' + hexbytes(words(col)),
              'usrcol=' + hexbytes(words(groups)), '']

out = pathlib.Path(__file__).resolve().parent.parent / 'data' / 'tesk_system.ini'
out.write_bytes(('\r\n'.join(lines)).encode('ascii'))
