<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QPlatformTheme</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Save</source><translation>Salvar</translation></message>
    <message><source>Save All</source><translation>Salvar tudo</translation></message>
    <message><source>Open</source><translation>Abrir</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Sim</translation></message>
    <message><source>Yes to &amp;All</source><translation>Sim para &amp;todos</translation></message>
    <message><source>&amp;No</source><translation>&amp;Não</translation></message>
    <message><source>N&amp;o to All</source><translation>Nã&amp;o para todos</translation></message>
    <message><source>Abort</source><translation>Abortar</translation></message>
    <message><source>Retry</source><translation>Tentar novamente</translation></message>
    <message><source>Ignore</source><translation>Ignorar</translation></message>
    <message><source>Close</source><translation>Fechar</translation></message>
    <message><source>Cancel</source><translation>Cancelar</translation></message>
    <message><source>Discard</source><translation>Descartar</translation></message>
    <message><source>Help</source><translation>Ajuda</translation></message>
    <message><source>Apply</source><translation>Aplicar</translation></message>
    <message><source>Reset</source><translation>Redefinir</translation></message>
    <message><source>Restore Defaults</source><translation>Restaurar padrões</translation></message>
</context>
<context>
    <name>QLineEdit</name>
    <message><source>&amp;Undo</source><translation>&amp;Desfazer</translation></message>
    <message><source>&amp;Redo</source><translation>&amp;Refazer</translation></message>
    <message><source>Cu&amp;t</source><translation>Recor&amp;tar</translation></message>
    <message><source>&amp;Copy</source><translation>&amp;Copiar</translation></message>
    <message><source>&amp;Paste</source><translation>C&amp;olar</translation></message>
    <message><source>Delete</source><translation>Excluir</translation></message>
    <message><source>Select All</source><translation>Selecionar tudo</translation></message>
</context>
<context>
    <name>QSslSocket</name>
    <message><source>No error</source><translation>Nenhum erro</translation></message>
    <message><source>The issuer certificate could not be found</source><translation>O certificado do emissor não foi encontrado</translation></message>
    <message><source>The certificate signature could not be decrypted</source><translation>A assinatura do certificado não pôde ser decifrada</translation></message>
    <message><source>The public key in the certificate could not be read</source><translation>A chave pública do certificado não pôde ser lida</translation></message>
    <message><source>The signature of the certificate is invalid</source><translation>A assinatura do certificado é inválida</translation></message>
    <message><source>The certificate is not yet valid</source><translation>O certificado ainda não é válido</translation></message>
    <message><source>The certificate has expired</source><translation>O certificado expirou</translation></message>
    <message><source>The certificate&apos;s notBefore field contains an invalid time</source><translation>O campo notBefore do certificado contém uma data inválida</translation></message>
    <message><source>The certificate&apos;s notAfter field contains an invalid time</source><translation>O campo notAfter do certificado contém uma data inválida</translation></message>
    <message><source>The certificate is self-signed, and untrusted</source><translation>O certificado é autoassinado e não é confiável</translation></message>
    <message><source>The root certificate of the certificate chain is self-signed, and untrusted</source><translation>O certificado raiz da cadeia de certificados é autoassinado e não é confiável</translation></message>
    <message><source>The issuer certificate of a locally looked up certificate could not be found</source><translation>O certificado do emissor de um certificado procurado localmente não foi encontrado</translation></message>
    <message><source>No certificates could be verified</source><translation>Nenhum certificado pôde ser verificado</translation></message>
    <message><source>One of the CA certificates is invalid</source><translation>Um dos certificados de autoridade certificadora é inválido</translation></message>
    <message><source>The basicConstraints path length parameter has been exceeded</source><translation>O comprimento de caminho de basicConstraints foi excedido</translation></message>
    <message><source>The supplied certificate is unsuitable for this purpose</source><translation>O certificado fornecido não é adequado para este fim</translation></message>
    <message><source>The root CA certificate is not trusted for this purpose</source><translation>O certificado raiz da autoridade certificadora não é confiável para este fim</translation></message>
    <message><source>The root CA certificate is marked to reject the specified purpose</source><translation>O certificado raiz da autoridade certificadora está marcado para recusar este fim</translation></message>
    <message><source>The current candidate issuer certificate was rejected because its subject name did not match the issuer name of the current certificate</source><translation>O certificado candidato a emissor foi recusado porque o nome do seu titular não corresponde ao nome do emissor do certificado atual</translation></message>
    <message><source>The current candidate issuer certificate was rejected because its issuer name and serial number was present and did not match the authority key identifier of the current certificate</source><translation>O certificado candidato a emissor foi recusado porque o nome do seu emissor e o seu número de série não correspondem ao identificador de chave da autoridade do certificado atual</translation></message>
    <message><source>The peer did not present any certificate</source><translation>O servidor não apresentou nenhum certificado</translation></message>
    <message><source>The host name did not match any of the valid hosts for this certificate</source><translation>O nome do servidor não corresponde a nenhum dos nomes válidos deste certificado</translation></message>
    <message><source>The peer certificate is blacklisted</source><translation>O certificado do servidor está na lista de bloqueio</translation></message>
    <message><source>No OCSP status response found</source><translation>Nenhuma resposta de estado OCSP encontrada</translation></message>
    <message><source>The OCSP status request had invalid syntax</source><translation>A solicitação de estado OCSP tinha sintaxe inválida</translation></message>
    <message><source>OCSP response contains an unexpected number of SingleResponse structures</source><translation>A resposta OCSP contém um número inesperado de estruturas SingleResponse</translation></message>
    <message><source>OCSP responder reached an inconsistent internal state</source><translation>O servidor OCSP chegou a um estado interno inconsistente</translation></message>
    <message><source>OCSP responder was unable to return a status for the requested certificate</source><translation>O servidor OCSP não pôde informar o estado do certificado solicitado</translation></message>
    <message><source>The server requires the client to sign the OCSP request in order to construct a response</source><translation>O servidor exige que o cliente assine a solicitação OCSP para construir uma resposta</translation></message>
    <message><source>The client is not authorized to request OCSP status from this server</source><translation>O cliente não está autorizado a solicitar o estado OCSP deste servidor</translation></message>
    <message><source>OCSP responder&apos;s identity cannot be verified</source><translation>A identidade do servidor OCSP não pode ser verificada</translation></message>
    <message><source>The identity of a certificate in an OCSP response cannot be established</source><translation>A identidade de um certificado em uma resposta OCSP não pode ser estabelecida</translation></message>
    <message><source>The certificate status response has expired</source><translation>A resposta de estado do certificado expirou</translation></message>
    <message><source>The certificate&apos;s status is unknown</source><translation>O estado do certificado é desconhecido</translation></message>
    <message><source>Unknown error</source><translation>Erro desconhecido</translation></message>
</context>
<context>
    <name>QHttp</name>
    <message><source>SSL handshake failed</source><translation>Falha no handshake SSL</translation></message>
</context>
</TS>
