# The structured-exception frame of GuardedCall on i686.
#
#   int __cdecl sorvandel_guarded_call(void (*body)(void*), void* context,
#                                      TFaultRecord* fault)
#
# calls body(context) and returns 0, or 1 when a structured exception ended
# the body. 32-bit Windows finds its exception handlers through the chain of
# registration records that starts at %fs:0; the frame puts one of its own
# on the chain for the time of the call:
#
#   -32(%ebp)  the next record (the chain as it was)
#   -28(%ebp)  _sorvandel_guard_handler
#   -24(%ebp)  fault
#   -20(%ebp)  x87 control word at entry
#   -16(%ebp)  unused
#   -12..-4    the saved %edi, %esi, %ebx
#
# The handler takes every exception that reaches the record. It copies the
# exception record, has RtlUnwind take every record below this one off the
# chain (running their unwind handlers), and then never returns to the
# dispatcher: it puts back the frame's %ebp and %esp and jumps to the landing,
# as a compiler's __except does. That works for exceptions raised as
# noncontinuable too. The landing takes the record off the chain, clears
# pending x87 exceptions, restores the control word, and returns 1; the
# registers the frame saved come from its own slots, whatever the foreign
# code left in them.
#
# The image has no SafeSEH table, so the system accepts a handler of ours.

        .text
        .p2align 4
        .globl  _sorvandel_guarded_call
        .def    _sorvandel_guarded_call; .scl 2; .type 32; .endef
_sorvandel_guarded_call:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        subl    $20, %esp
        movl    16(%ebp), %eax
        movl    %eax, -24(%ebp)
        fnstcw  -20(%ebp)
        movl    $_sorvandel_guard_handler, -28(%ebp)
        movl    %fs:0, %eax
        movl    %eax, -32(%ebp)
        leal    -32(%ebp), %eax
        movl    %eax, %fs:0
        # The body gets a stack aligned to 16 bytes, whatever ours is.
        andl    $-16, %esp
        subl    $12, %esp
        pushl   12(%ebp)
        call    *8(%ebp)
        movl    -32(%ebp), %eax
        movl    %eax, %fs:0
        xorl    %eax, %eax
        jmp     .Lreturn
.Llanding:
        movl    -32(%ebp), %eax
        movl    %eax, %fs:0
        fnclex
        fldcw   -20(%ebp)
        movl    $1, %eax
.Lreturn:
        leal    -12(%ebp), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret

# EXCEPTION_DISPOSITION __cdecl handler(EXCEPTION_RECORD* record,
#     void* frame, CONTEXT* context, void* dispatcher_context)
# where frame is the registration record at -32(%ebp) of the guarded call.
        .p2align 4
        .def    _sorvandel_guard_handler; .scl 3; .type 32; .endef
_sorvandel_guard_handler:
        movl    4(%esp), %ecx
        # EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND: an unwind passing
        # through, ours included; nothing to do.
        testl   $6, 4(%ecx)
        jz      1f
        movl    $1, %eax                # ExceptionContinueSearch
        ret
1:      movl    8(%esp), %edx
        pushl   8(%edx)                 # fault
        pushl   %ecx                    # record
        call    _sorvandel_guard_capture
        addl    $8, %esp
        movl    4(%esp), %ecx
        movl    8(%esp), %edx
        # RtlUnwind need not keep the callee-saved registers.
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   $0                      # return value
        pushl   %ecx                    # exception record
        pushl   $2f                     # where it goes on: right here
        pushl   %edx                    # target frame: our record
        call    _RtlUnwind@16
2:      popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        # The chain now starts at our record. Back into the guarded call's
        # frame, for good.
        movl    8(%esp), %eax
        leal    32(%eax), %ebp
        movl    %eax, %esp
        jmp     .Llanding
